# Installation and packages. The program plays the MIDI files beside its executable, so the
# program, its sound module and its alarms share one folder, <prefix>/lib/deskclock, and
# <prefix>/bin holds a link.
include(GNUInstallDirs)

set(DESKCLOCK_FOLDER lib/deskclock)
file(GLOB deskclock_alarms CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/alarms/*.mid)

# Qt and FluidSynth come from the system: no run path to rewrite.
set_target_properties(deskclock PROPERTIES INSTALL_RPATH "")
install(TARGETS deskclock RUNTIME DESTINATION ${DESKCLOCK_FOLDER})
install(TARGETS deskclock_sound_module LIBRARY DESTINATION ${DESKCLOCK_FOLDER})
install(FILES ${deskclock_alarms} DESTINATION ${DESKCLOCK_FOLDER})
# A relative link survives DESTDIR and packaging; install(FILES) copies it as a link.
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/install)
file(CREATE_LINK ../${DESKCLOCK_FOLDER}/deskclock ${PROJECT_BINARY_DIR}/install/deskclock SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/install/deskclock DESTINATION ${CMAKE_INSTALL_BINDIR})

set(data ${PROJECT_SOURCE_DIR}/data)
install(FILES ${data}/deskclock.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${data}/metainfo/io.github.deskclock.DeskClock.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${data}/icons/deskclock.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128)
    install(FILES ${data}/icons/deskclock-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME deskclock.png)
endforeach()
# What Debian asks of every package: the manual page, the copyright file (machine-readable) and
# the changelog of a package made by its own authors (changelog.gz), the last two in
# share/doc/deskclock.
install(FILES ${PROJECT_BINARY_DIR}/doc/deskclock.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${data}/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The portable archive holds the program's folder alone; it runs where it is unpacked.
install(TARGETS deskclock RUNTIME DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
install(TARGETS deskclock_sound_module LIBRARY DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES ${deskclock_alarms} DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME deskclock)
set(CPACK_PACKAGE_VENDOR "deskclock")
set(CPACK_PACKAGE_CONTACT "deskclock maintainers <maintainers@users.noreply.c-seed-8d1772c5.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desk clock with a countdown that ends in a MIDI alarm")
# The control file's lines, each under 80 columns (lintian counts them).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "One small window, kept above all other windows, shows the time of day and"
    "the date in large type. A slider sets a countdown of up to twelve hours;"
    "when it runs out, the window comes back, the desktop shows a notification"
    "and the clock plays its MIDI alarms through FluidSynth until it is stopped."
    "The alarms are the MIDI files in /usr/lib/deskclock and the user's own in"
    "~/.local/share/deskclock/alarms.")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries' packages are found by dpkg-shlibdeps in cmake/deb_depends.cmake rather than by
# CPack's own run, which also adds ldconfig to postinst and postrm for any shared object under
# /usr/lib, the sound module in /usr/lib/deskclock among them. That module is the program's own,
# loaded by its path, and ldconfig never looks there: the package has no maintainer scripts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_depends.cmake)
# The clock face's time fits its surface only in a narrow face (tests/fonts.sh checks each alone).
include(${CMAKE_CURRENT_LIST_DIR}/face_fonts.cmake)
list(JOIN DESKCLOCK_FACE_FONT_PACKAGES " | " face_fonts)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont | fluid-soundfont-gm, ${face_fonts}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_per_generator.cmake)
include(CPack)
