# Robustness: a hostile alarm folder, faults of the sound server, long runs.
deskclock_add_qtest(NAME tst_hostile_folder SOURCES tst_hostile_folder.cpp support/fake_system.h
    support/form1_probe.h support/smf_writer.h LIBS deskclock_core deskclock_sound_testing
    LABELS robustness TIMEOUT 30
    ENVIRONMENT DESKCLOCK_FIGURES=${CMAKE_BINARY_DIR}/figures/tst_hostile_folder.txt)
# The robustness tests add their figures here for the summary line of `make test`.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/figures)
deskclock_add_qtest(NAME tst_long_runs SOURCES tst_long_runs.cpp support/fake_system.h
    support/form1_probe.h support/smf_writer.h LIBS deskclock_core deskclock_sound_testing
    LABELS robustness TIMEOUT 60
    ENVIRONMENT DESKCLOCK_FIGURES=${CMAKE_BINARY_DIR}/figures/tst_long_runs.txt)
# Faults of the sound server: the test starts and kills PulseAudio servers of its own.
deskclock_add_qtest(NAME tst_faults SOURCES tst_faults.cpp support/fake_system.h
    support/form1_probe.h support/smf_writer.h LIBS deskclock_core deskclock_sound_testing
    RUN_UNDER ${CMAKE_CURRENT_SOURCE_DIR}/with-pulse.sh LABELS robustness sound
    TIMEOUT 120 ENVIRONMENT DESKCLOCK_FIGURES=${CMAKE_BINARY_DIR}/figures/tst_faults.txt)
target_compile_definitions(tst_faults PRIVATE DESKCLOCK_TESTS_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
