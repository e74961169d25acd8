# Time up on the desktop: a private session bus with a stand-in notification service.
deskclock_add_qtest(NAME tst_notification SOURCES tst_notification.cpp support/fake_system.h
    support/form1_probe.h support/notification_service.h LIBS Qt6::DBus deskclock_core
    RUN_UNDER ${CMAKE_CURRENT_SOURCE_DIR}/with-dbus.sh LABELS dbus TIMEOUT 45)
# The urgency hint, on a real X server under a window manager.
deskclock_add_qtest(NAME tst_attention TEST x11_attention SOURCES tst_attention.cpp
    support/fake_system.h support/form1_probe.h LIBS deskclock_core
    RUN_UNDER ${CMAKE_CURRENT_SOURCE_DIR}/x11_attention.sh LABELS x11 TIMEOUT 30)
