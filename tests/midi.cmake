deskclock_add_qtest(NAME tst_midi_song SOURCES tst_midi_song.cpp support/smf_writer.h
    LIBS deskclock_midi LABELS unit)
target_compile_definitions(tst_midi_song PRIVATE
    DESKCLOCK_ALARMS_DIR="${PROJECT_SOURCE_DIR}/data/alarms")
