# The soak's loop with a small count: countdowns and plays over the real device and a private
# PulseAudio server, so that the sanitizer pass finds what the loop leaks.
deskclock_add_qtest(NAME tst_soak SOURCES tst_soak.cpp support/soak_window.h
    support/test_window.h support/smf_writer.h LIBS deskclock_core deskclock_sound
    RUN_UNDER ${CMAKE_CURRENT_SOURCE_DIR}/with-pulse.sh LABELS sound TIMEOUT 120)
