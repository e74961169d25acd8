# The command-string MIDI device: the interpreter over a fake sequencer, FluidSynth writing to a
# file, and real sound through a private PulseAudio server.
deskclock_add_qtest(NAME tst_mci_interpreter SOURCES tst_mci_interpreter.cpp
    LIBS deskclock_sound_testing LABELS unit fast TIMEOUT 30)
deskclock_add_qtest(NAME tst_mci_async SOURCES tst_mci_async.cpp LIBS deskclock_mci
    LABELS unit fast TIMEOUT 30)
deskclock_add_qtest(NAME tst_limiter SOURCES tst_limiter.cpp LIBS deskclock_sound_testing
    LABELS unit fast TIMEOUT 30)
deskclock_add_qtest(NAME tst_mci_fluid SOURCES tst_mci_fluid.cpp mci_wav.h support/smf_writer.h
    LIBS deskclock_sound_testing LABELS fluidsynth TIMEOUT 50)
target_compile_definitions(tst_mci_fluid PRIVATE
    DESKCLOCK_ALARMS_DIR="${PROJECT_SOURCE_DIR}/data/alarms")

# Real sound needs a server of its own: the test binary runs under with-pulse.sh.
deskclock_add_qtest(NAME tst_mci_pulse SOURCES tst_mci_pulse.cpp mci_wav.h support/smf_writer.h
    LIBS deskclock_sound_testing RUN_UNDER ${CMAKE_CURRENT_SOURCE_DIR}/with-pulse.sh LABELS sound
    TIMEOUT 110)
target_compile_definitions(tst_mci_pulse PRIVATE
    DESKCLOCK_ALARMS_DIR="${PROJECT_SOURCE_DIR}/data/alarms")
# The real window under a window manager while the sound server hangs (SIGSTOP).
add_test(NAME x11_sound_hang
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with-pulse.sh ${CMAKE_CURRENT_SOURCE_DIR}/x11_sound_hang.sh
            $<TARGET_FILE:deskclock> $<TARGET_FILE:sound_watch>)
set_tests_properties(x11_sound_hang PROPERTIES LABELS "x11;sound" TIMEOUT 60
    SKIP_RETURN_CODE 77)
# The real program with no sound output at all: what its standard error holds over 30 s.
add_test(NAME x11_no_sound_output
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/x11_no_sound_output.sh $<TARGET_FILE:deskclock>)
set_tests_properties(x11_no_sound_output PROPERTIES LABELS "x11;sound" TIMEOUT 120)
