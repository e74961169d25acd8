# The desktop tier: the built program under Xvfb with openbox at 1024x768, driven as a user
# would (xdotool, wmctrl) and read through the window manager (xprop, xwininfo, import). Each
# test starts and stops its own X server, window manager and, where it listens, sound server.
add_test(NAME desktop_refusals
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with-pulse.sh ${CMAKE_CURRENT_SOURCE_DIR}/desktop_refusals.sh
            $<TARGET_FILE:deskclock> $<TARGET_FILE:sound_watch>)
set_tests_properties(desktop_refusals PROPERTIES LABELS "desktop;sound" TIMEOUT 30
    SKIP_RETURN_CODE 77)
add_test(NAME desktop_keyboard
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/desktop_keyboard.sh $<TARGET_FILE:deskclock>)
set_tests_properties(desktop_keyboard PROPERTIES LABELS desktop TIMEOUT 30)
add_test(NAME desktop_screen_reader
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with-dbus.sh
            ${CMAKE_CURRENT_SOURCE_DIR}/desktop_screen_reader.sh $<TARGET_FILE:deskclock>)
set_tests_properties(desktop_screen_reader PROPERTIES LABELS desktop TIMEOUT 60
    SKIP_RETURN_CODE 77)
