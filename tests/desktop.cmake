# Installation, packages and desktop integration.
add_test(NAME package_layout COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_layout.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package_layout PROPERTIES LABELS package TIMEOUT 30)
add_test(NAME package_install
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_install.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package_install PROPERTIES LABELS "package;x11" TIMEOUT 180 RUN_SERIAL TRUE
    SKIP_RETURN_CODE 77 RESOURCE_LOCK system_packages)
deskclock_add_qtest(NAME tst_keyboard SOURCES tst_keyboard.cpp support/fake_system.h
    support/form1_probe.h LIBS deskclock_core LABELS unit fast TIMEOUT 30)
add_test(NAME x11_wayland COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/x11_wayland.sh $<TARGET_FILE:deskclock>)
set_tests_properties(x11_wayland PROPERTIES LABELS x11 TIMEOUT 30)
add_test(NAME x11_hidpi COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/x11_hidpi.sh $<TARGET_FILE:deskclock>)
set_tests_properties(x11_hidpi PROPERTIES LABELS x11 TIMEOUT 30)
