# One clock per session: two starts on a private session bus.
deskclock_add_qtest(NAME tst_instance SOURCES tst_instance.cpp support/fake_system.h
    support/form1_probe.h LIBS Qt6::DBus deskclock_core
    RUN_UNDER ${CMAKE_CURRENT_SOURCE_DIR}/with-dbus.sh LABELS dbus TIMEOUT 45)
