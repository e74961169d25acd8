# The command-string MIDI device: the interpreter over a fake sequencer, FluidSynth writing to a
# file, and real sound through a private PulseAudio server.
deskclock_add_qtest(NAME tst_mci_interpreter SOURCES tst_mci_interpreter.cpp
    LIBS deskclock_sound_testing LABELS unit)
deskclock_add_qtest(NAME tst_mci_async SOURCES tst_mci_async.cpp LIBS deskclock_mci LABELS unit fast)
deskclock_add_qtest(NAME tst_limiter SOURCES tst_limiter.cpp LIBS deskclock_sound_testing LABELS unit)
deskclock_add_qtest(NAME tst_mci_fluid SOURCES tst_mci_fluid.cpp mci_wav.h support/smf_writer.h
    LIBS deskclock_sound_testing LABELS fluidsynth)
target_compile_definitions(tst_mci_fluid PRIVATE
    DESKCLOCK_ALARMS_DIR="${PROJECT_SOURCE_DIR}/data/alarms")

# Real sound needs a server of its own: the test binary runs under with-pulse.sh.
qt_add_executable(tst_mci_pulse tst_mci_pulse.cpp mci_wav.h support/smf_writer.h)
target_link_libraries(tst_mci_pulse PRIVATE deskclock_options Qt6::Test deskclock_sound_testing)
target_include_directories(tst_mci_pulse PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(tst_mci_pulse PRIVATE
    DESKCLOCK_ALARMS_DIR="${PROJECT_SOURCE_DIR}/data/alarms")
add_test(NAME tst_mci_pulse
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with-pulse.sh $<TARGET_FILE:tst_mci_pulse>)
set_tests_properties(tst_mci_pulse PROPERTIES LABELS sound TIMEOUT 120 SKIP_RETURN_CODE 77
    ENVIRONMENT "XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/xdg-runtime")
# The real window under a window manager while the sound server hangs (SIGSTOP).
add_test(NAME x11_sound_hang
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/with-pulse.sh ${CMAKE_CURRENT_SOURCE_DIR}/x11_sound_hang.sh
            $<TARGET_FILE:deskclock> $<TARGET_FILE:sound_watch>)
set_tests_properties(x11_sound_hang PROPERTIES LABELS "x11;sound" TIMEOUT 120 SKIP_RETURN_CODE 77)
