# Robustness: a hostile alarm folder, faults of the sound server, long runs.
deskclock_add_qtest(NAME tst_hostile_folder SOURCES tst_hostile_folder.cpp support/fake_system.h
    support/form1_probe.h support/smf_writer.h LIBS deskclock_core deskclock_sound_testing LABELS robustness)
set_tests_properties(tst_hostile_folder PROPERTIES TIMEOUT 300)
# The robustness tests add their figures here for the summary line of `make test`.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/figures)
set_property(TEST tst_hostile_folder APPEND PROPERTY
    ENVIRONMENT "DESKCLOCK_FIGURES=${CMAKE_BINARY_DIR}/figures/tst_hostile_folder.txt")
deskclock_add_qtest(NAME tst_long_runs SOURCES tst_long_runs.cpp support/fake_system.h
    support/form1_probe.h support/smf_writer.h LIBS deskclock_core deskclock_sound_testing LABELS robustness)
set_tests_properties(tst_long_runs PROPERTIES TIMEOUT 600)
set_property(TEST tst_long_runs APPEND PROPERTY
    ENVIRONMENT "DESKCLOCK_FIGURES=${CMAKE_BINARY_DIR}/figures/tst_long_runs.txt")
# Faults of the sound server: the test starts and kills PulseAudio servers of its own.
qt_add_executable(tst_faults tst_faults.cpp support/fake_system.h support/form1_probe.h
    support/smf_writer.h)
target_link_libraries(tst_faults PRIVATE deskclock_options Qt6::Test deskclock_core deskclock_sound_testing)
target_include_directories(tst_faults PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(tst_faults PRIVATE DESKCLOCK_TESTS_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
add_test(NAME tst_faults COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with-pulse.sh $<TARGET_FILE:tst_faults>)
set_tests_properties(tst_faults PROPERTIES LABELS sound TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/xdg-runtime;DESKCLOCK_FIGURES=${CMAKE_BINARY_DIR}/figures/tst_faults.txt")
