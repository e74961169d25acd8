deskclock_add_qtest(NAME tst_midi_song SOURCES tst_midi_song.cpp support/smf_writer.h
    LIBS deskclock_midi LABELS unit)
