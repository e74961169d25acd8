deskclock_add_qtest(NAME tst_countdown SOURCES tst_countdown.cpp support/fake_system.h
    support/form1_probe.h LIBS deskclock_core LABELS unit fast TIMEOUT 30)
