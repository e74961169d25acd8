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

# The portable archive holds the program's folder alone; it runs where it is unpacked.
install(TARGETS deskclock RUNTIME DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
install(TARGETS deskclock_sound_module LIBRARY DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES ${deskclock_alarms} DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME deskclock)
set(CPACK_PACKAGE_VENDOR "deskclock")
set(CPACK_PACKAGE_CONTACT "deskclock maintainers <maintainers@users.noreply.c-seed-8d1772c5.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desk clock with a countdown that ends in a MIDI alarm")
set(CPACK_PACKAGE_DESCRIPTION "One small window, kept above all other windows, shows the time \
of day and the date. A slider sets a countdown of up to twelve hours. When it runs out the clock \
plays the MIDI files in /usr/lib/deskclock through FluidSynth until it is stopped.")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The clock face's time fits its surface only in a narrow face (tests/fonts.sh checks each alone).
include(${CMAKE_CURRENT_LIST_DIR}/face_fonts.cmake)
list(JOIN DESKCLOCK_FACE_FONT_PACKAGES " | " face_fonts)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont | fluid-soundfont-gm, ${face_fonts}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_per_generator.cmake)
include(CPack)
