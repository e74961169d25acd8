deskclock_add_qtest(NAME tst_window SOURCES tst_window.cpp support/fake_system.h support/form1_probe.h
    LIBS deskclock_core LABELS unit fast TIMEOUT 30)
# The look under the default theme, a dark palette and the Adwaita-Dark style, from the pixels drawn.
deskclock_add_qtest(NAME tst_look SOURCES tst_look.cpp support/contrast.h support/fake_system.h
    support/form1_probe.h LIBS deskclock_core LABELS unit fast TIMEOUT 30)
deskclock_add_qtest(NAME tst_platform SOURCES tst_platform.cpp LIBS deskclock_core
    LABELS unit fast TIMEOUT 30)
# The sound module is loaded from the program's folder, the top of the build folder.
add_dependencies(tst_platform deskclock_sound_module)
# A module of the same name from another build, in a folder of its own.
add_library(other_build_module MODULE support/other_build_module.cpp)
set_target_properties(other_build_module PROPERTIES OUTPUT_NAME deskclock-sound PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/other-build)
add_dependencies(tst_platform other_build_module)
target_compile_definitions(tst_platform PRIVATE
    DESKCLOCK_MODULE_FOLDER="$<TARGET_FILE_DIR:deskclock_sound_module>"
    DESKCLOCK_OTHER_MODULE_FOLDER="$<TARGET_FILE_DIR:other_build_module>")
add_test(NAME x11_window COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/x11_window.sh $<TARGET_FILE:deskclock>)
set_tests_properties(x11_window PROPERTIES LABELS x11 TIMEOUT 30)
# One real minute of the built program under a window manager, with a sound server and a
# notification daemon on a private session bus: the alarm heard on time, the notification, Stop.
add_test(NAME e2e_countdown
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with-dbus.sh ${CMAKE_CURRENT_SOURCE_DIR}/with-pulse.sh
            ${CMAKE_CURRENT_SOURCE_DIR}/e2e_countdown.sh $<TARGET_FILE:deskclock>
            $<TARGET_FILE:sound_watch>)
set_tests_properties(e2e_countdown PROPERTIES LABELS e2e TIMEOUT 120
    SKIP_RETURN_CODE 77)
add_executable(sound_watch support/sound_watch.cpp)
target_link_libraries(sound_watch PRIVATE deskclock_options)
# The clock face against the wall clock, read from the X server's pixels.
find_package(X11 REQUIRED)
add_executable(face_watch support/face_watch.cpp)
target_link_libraries(face_watch PRIVATE deskclock_options X11::X11)
add_test(NAME x11_on_the_second
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/x11_on_the_second.sh $<TARGET_FILE:deskclock>
            $<TARGET_FILE:face_watch>)
set_tests_properties(x11_on_the_second PROPERTIES LABELS x11 TIMEOUT 130
    RUN_SERIAL TRUE)
