# Time up on the desktop: a private session bus with a stand-in notification service.
qt_add_executable(tst_notification tst_notification.cpp support/fake_system.h
    support/form1_probe.h support/notification_service.h)
target_link_libraries(tst_notification PRIVATE deskclock_options Qt6::Test Qt6::DBus deskclock_core)
target_include_directories(tst_notification PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME tst_notification
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with-dbus.sh $<TARGET_FILE:tst_notification>)
set_tests_properties(tst_notification PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/xdg-runtime"
    TIMEOUT 120 SKIP_RETURN_CODE 77)
# The urgency hint, on a real X server under a window manager.
qt_add_executable(tst_attention tst_attention.cpp support/fake_system.h support/form1_probe.h)
target_link_libraries(tst_attention PRIVATE deskclock_options Qt6::Test deskclock_core)
target_include_directories(tst_attention PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME x11_attention
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/x11_attention.sh $<TARGET_FILE:tst_attention>)
set_tests_properties(x11_attention PROPERTIES LABELS x11 TIMEOUT 180)
