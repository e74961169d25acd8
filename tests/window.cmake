deskclock_add_qtest(NAME tst_window SOURCES tst_window.cpp support/fake_system.h support/form1_probe.h
    LIBS deskclock_core)
deskclock_add_qtest(NAME tst_platform SOURCES tst_platform.cpp LIBS deskclock_core)
