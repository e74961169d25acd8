deskclock_add_qtest(NAME tst_midi_song SOURCES tst_midi_song.cpp support/smf_writer.h
    LIBS deskclock_midi LABELS unit fast TIMEOUT 30)
target_compile_definitions(tst_midi_song PRIVATE
    DESKCLOCK_ALARMS_DIR="${PROJECT_SOURCE_DIR}/data/alarms")

# Broken files as common players take them: the program's rendering against timidity's.
deskclock_add_qtest(NAME tst_midi_differential
    SOURCES tst_midi_differential.cpp mci_wav.h support/midi_defects.h support/onsets.h
        support/smf_writer.h
    LIBS deskclock_sound_testing LABELS fluidsynth TIMEOUT 90)
