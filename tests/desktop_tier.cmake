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
# Every text 4.5:1 against its background and the bar wells' edges 3:1 against the window, on
# screenshots under the default theme, a dark palette (qt6ct) and the Adwaita-Dark style.
add_executable(text_contrast support/text_contrast.cpp support/contrast.h)
target_link_libraries(text_contrast PRIVATE deskclock_options Qt6::Gui)
target_include_directories(text_contrast PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME desktop_themes
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/desktop_themes.sh $<TARGET_FILE:deskclock>
            $<TARGET_FILE:text_contrast>)
set_tests_properties(desktop_themes PROPERTIES LABELS desktop TIMEOUT 60 SKIP_RETURN_CODE 77)
