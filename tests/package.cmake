# The command line and what Debian asks of the package.
deskclock_add_qtest(NAME tst_command_line SOURCES tst_command_line.cpp LIBS deskclock_core
    LABELS unit fast TIMEOUT 30)
target_compile_definitions(tst_command_line PRIVATE DESKCLOCK_VERSION="${PROJECT_VERSION}")
# The built program with no display: --help, --version, no option and a wrong one; and the
# manual page against --help.
add_test(NAME command_line COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/command_line.sh
    $<TARGET_FILE:deskclock> ${CMAKE_BINARY_DIR}/doc/deskclock.1)
set_tests_properties(command_line PROPERTIES LABELS fast TIMEOUT 30)
# lintian on the .deb: no error and no warning. cpack builds in the build tree as package_install
# does, so the two take turns.
add_test(NAME package_lintian
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/package_lintian.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package_lintian PROPERTIES LABELS package TIMEOUT 180 SKIP_RETURN_CODE 77
    RESOURCE_LOCK system_packages)
