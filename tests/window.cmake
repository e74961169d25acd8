deskclock_add_qtest(NAME tst_window SOURCES tst_window.cpp support/fake_system.h support/form1_probe.h
    LIBS deskclock_core)
deskclock_add_qtest(NAME tst_platform SOURCES tst_platform.cpp LIBS deskclock_core)
add_test(NAME x11_window COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/x11_window.sh $<TARGET_FILE:deskclock>)
set_tests_properties(x11_window PROPERTIES LABELS x11 TIMEOUT 60)
