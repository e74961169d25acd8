# A CPack pre-build script: adds to the .deb's Depends the packages of the libraries that the
# staged program and its sound module link, as dpkg-shlibdeps finds them (cmake/install.cmake says
# why CPack's own run is off). It runs once the files are staged, before the package is made.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

# The staged ELF files, by their magic number; the link in bin is the program again.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
set(elf_files "")
foreach(file IN LISTS staged)
    if(IS_SYMLINK "${file}")
        continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        list(APPEND elf_files "${file}")
    endif()
endforeach()
if(NOT elf_files)
    message(FATAL_ERROR "deb_depends: no program staged in ${CPACK_TEMPORARY_DIRECTORY}")
endif()

# dpkg-shlibdeps wants a debian/control where it runs: a scratch folder, outside what is packed.
set(scratch "${CPACK_TOPLEVEL_DIRECTORY}/deb-depends")
file(REMOVE_RECURSE "${scratch}")
file(WRITE "${scratch}/debian/control" "")
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps REQUIRED)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${DPKG_SHLIBDEPS} -O ${elf_files}
    WORKING_DIRECTORY "${scratch}"
    OUTPUT_VARIABLE found
    ERROR_VARIABLE problems
    RESULT_VARIABLE failed
    OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${scratch}")
if(failed OR NOT found MATCHES "^shlibs:Depends=(.+)$")
    message(FATAL_ERROR "deb_depends: dpkg-shlibdeps failed (${failed}): ${problems}")
endif()
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
message(STATUS "deb_depends: ${CMAKE_MATCH_1}")
