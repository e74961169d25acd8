# Where the window opens and that it stays where the user puts it: offscreen on a primary screen
# that does not start at the origin, and the real program under a window manager.
add_test(NAME tst_window_two_screens
    COMMAND tst_window windowIsCentredOnThePrimaryScreen movedWindowKeepsItsPlace)
set_tests_properties(tst_window_two_screens PROPERTIES LABELS "unit;fast" TIMEOUT 30
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/support/two_screens.json;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/xdg-runtime")
add_test(NAME desktop_place
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/desktop_place.sh $<TARGET_FILE:deskclock> 1024x768 1280x800)
set_tests_properties(desktop_place PROPERTIES LABELS desktop TIMEOUT 30)
