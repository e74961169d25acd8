#pragma once

// One small MIDI file for each way real-world files break the format, with the file its author
// meant. The tune has notes at uneven times, so that notes out of place show in their onsets.

#include <string>
#include <vector>

#include "support/smf_writer.h"

namespace midi_defects {

using smf::Bytes;
using smf::Track;

// What the program's rendering is held against: timidity playing the broken file itself, or,
// where timidity loses notes the author wrote, timidity playing the intended file.
enum class Reference { brokenFile, intendedFile };

struct Defect {
    std::string name;
    Bytes file;
    Bytes intended;  // the same notes, written correctly
    Reference reference;
};

// Note starts in ticks at 480 a quarter and 120 bpm (one tick about 1 ms), and their keys.
inline constexpr int kStarts[] = {0, 240, 360, 720, 840, 1200, 1440, 1920};
inline constexpr int kKeys[] = {60, 64, 67, 72, 65, 69, 62, 71};
inline constexpr int kNoteTicks = 120;

inline Track tempoTrack(std::uint32_t microsecondsPerQuarter = 500'000) {
    return Track().tempo(0, microsecondsPerQuarter);
}

// The tune on a piano, notes `from` up to `to`, deltas counted from tick `at`.
inline Track tune(Track t = Track().program(0, 0, 0), int from = 0, int to = 8, int at = 0) {
    for (int i = from; i < to; ++i) {
        t.noteOn(std::uint32_t(kStarts[i] - at), 0, kKeys[i], 100).noteOff(kNoteTicks, 0, kKeys[i]);
        at = kStarts[i] + kNoteTicks;
    }
    return t;
}

inline Bytes intendedFile() {
    return smf::file(1, 480, {tempoTrack().endOfTrack(), tune().endOfTrack(240)});
}

inline Bytes withHeader(std::uint16_t format, std::uint16_t tracks, const Bytes& chunks) {
    return smf::join(smf::header(format, tracks, 480), chunks);
}

inline std::vector<Defect> all() {
    const Bytes intended = intendedFile();
    const Bytes tempo = smf::trackChunk(tempoTrack().endOfTrack());
    const Track notes = tune().endOfTrack(240);
    const Bytes notesChunk = smf::trackChunk(notes);
    const auto size = [](const Bytes& b) { return std::uint32_t(b.size()); };
    std::vector<Defect> list;
    const auto add = [&](std::string name, Bytes file,
                         Reference reference = Reference::brokenFile) {
        list.push_back({std::move(name), std::move(file), intended, reference});
    };
    // Where timidity and FluidSynth's command-line player (2.3.1) part ways, the comment says
    // what each does and whose reading the program follows.

    add("nothing wrong", intended);
    // The fourth note's velocity written as 0xE4: a tool that let 100 run into the top bit.
    // timidity drops the top bit; FluidSynth drops the note. Followed: timidity.
    {
        Track t = tune(Track().program(0, 0, 0), 0, 3);
        t.event(std::uint32_t(kStarts[3] - kStarts[2] - kNoteTicks), {0x90, 72, 0xE4});
        t.noteOff(kNoteTicks, 0, 72);
        t = tune(t, 4, 8, kStarts[3] + kNoteTicks).endOfTrack(240);
        add("data byte out of range", withHeader(1, 2, smf::join(tempo, smf::trackChunk(t))));
    }
    // Note-ons by running status after a text event and after a system-exclusive message.
    // timidity keeps the running status; FluidSynth refuses the file. Followed: timidity.
    {
        Track t = Track().program(0, 0, 0);
        int at = 0;
        for (int i = 0; i < 8; ++i) {
            const auto delta = std::uint32_t(kStarts[i] - at);
            if (i == 0) {
                t.noteOn(delta, 0, kKeys[i], 100);
            } else {
                t.event(delta, {std::uint8_t(kKeys[i]), 100});
            }
            if (i % 2) {
                t.meta(0, 0x01, {'o', 'k'});
            } else {
                t.sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
            }
            t.event(kNoteTicks, {std::uint8_t(kKeys[i]), 0});  // velocity 0: the note ends
            at = kStarts[i] + kNoteTicks;
        }
        add("running status across meta and sysex",
            withHeader(1, 2, smf::join(tempo, smf::trackChunk(t.endOfTrack(240)))));
    }
    // The last note-off and End of Track lost. timidity plays what is there; FluidSynth refuses
    // the file. Followed: timidity.
    const Bytes whole = withHeader(1, 2, smf::join(tempo, notesChunk));
    add("file cut off inside the last event", smf::truncated(whole, whole.size() - 7));
    // timidity reads on to End of Track; FluidSynth refuses the file. Followed: timidity.
    add("track length shorter than the track",
        withHeader(1, 2, smf::join(smf::trackChunk(notes, size(notes.body()) / 2), tempo)));
    // Both players read what is there.
    add("track length past the end of the file",
        withHeader(1, 2, smf::join(tempo, smf::trackChunk(notes, 0x00FFFFFF))));
    {
        // timidity skips the swallowed track: silence; FluidSynth refuses the file. The program
        // plays both tracks, as written.
        const Track t = tempoTrack().endOfTrack();
        add("track length covering the next track",
            withHeader(
                1, 2, smf::join(smf::trackChunk(t, size(t.body()) + size(notesChunk)), notesChunk)),
            Reference::intendedFile);
    }
    // timidity reads on into the next chunk and loses notes; FluidSynth ends each track at its
    // chunk's end and plays them all. Followed: FluidSynth.
    add("no End of Track",
        withHeader(1, 2, smf::join(smf::trackChunk(tempoTrack()), smf::trackChunk(tune()))),
        Reference::intendedFile);
    // Both players take it literally: every later note at the same instant. No author means
    // that: the program ignores a zero tempo and keeps time.
    add("zero tempo",
        withHeader(1, 2,
                   smf::join(smf::trackChunk(tempoTrack().tempo(600, 0).endOfTrack()), notesChunk)),
        Reference::intendedFile);
    // Both players let the note ring on.
    {
        Track t = tune(Track().program(0, 0, 0), 0, 2);
        t.noteOn(std::uint32_t(kStarts[2] - kStarts[1] - kNoteTicks), 0, kKeys[2], 100);
        t = tune(t, 3, 8, kStarts[2]).endOfTrack(240);
        add("note on without note off", withHeader(1, 2, smf::join(tempo, smf::trackChunk(t))));
    }
    // timidity takes the stray bytes for a chunk and skips the rest: silence; FluidSynth refuses
    // the file. The program passes over them to the next track.
    add("stray bytes between chunks",
        withHeader(1, 2, smf::join(tempo, Bytes{0x00, 0x00, 0x0D, 0x0A}, notesChunk)),
        Reference::intendedFile);
    // Both players read only the declared tracks: the tune is lost. The program plays every
    // track that is there.
    add("header declares fewer tracks", withHeader(1, 1, smf::join(tempo, notesChunk)),
        Reference::intendedFile);
    // timidity plays what is there; FluidSynth refuses the file. Followed: timidity.
    add("header declares more tracks", withHeader(1, 5, smf::join(tempo, notesChunk)));
    // timidity plays only the first track; FluidSynth plays both. Followed: FluidSynth.
    add("format 0 with two tracks", withHeader(0, 2, smf::join(tempo, notesChunk)),
        Reference::intendedFile);
    // timidity unwraps it; FluidSynth 2.3 refuses it. Followed: timidity.
    add("RIFF RMID wrapper", smf::rmid(intended));
    // timidity skips the extra header bytes; FluidSynth refuses the file. Followed: timidity.
    add("header chunk longer than six bytes",
        smf::join(smf::chunk("MThd", {0, 1, 0, 2, 0x01, 0xE0, 0, 0}), tempo, notesChunk));
    // timidity counts the unknown chunk as a track and loses the tune; FluidSynth refuses the
    // file. The program skips the chunk.
    add("unknown chunk between tracks",
        withHeader(1, 2, smf::join(tempo, smf::chunk("XFIH", {1, 2, 3, 4}), notesChunk)),
        Reference::intendedFile);
    // A Macintosh's 128-byte MacBinary header. timidity skips it; FluidSynth refuses the file.
    // Followed: timidity.
    add("MacBinary header before the file", smf::join(Bytes(128, 0), intended));
    // A real-time clock byte (F8) between events, as a sequencer recording live may leave.
    // timidity passes over it; FluidSynth refuses the file. Followed: timidity.
    {
        Track t = tune(Track().program(0, 0, 0), 0, 4);
        t.event(0, {0xF8});
        t = tune(t, 4, 8, kStarts[3] + kNoteTicks).endOfTrack(240);
        add("real-time byte inside a track",
            withHeader(1, 2, smf::join(tempo, smf::trackChunk(t))));
    }
    // A system-exclusive message sent in packets: F0 with the start, F7 with the rest. timidity
    // plays the file; FluidSynth refuses it. Followed: timidity.
    {
        Track t = Track().program(0, 0, 0).sysex(0, {0x43, 0x10, 0x4C});
        t.event(0, {0xF7, 0x03, 0x00, 0x00, 0xF7});
        t = tune(t).endOfTrack(240);
        add("system exclusive in packets", withHeader(1, 2, smf::join(tempo, smf::trackChunk(t))));
    }
    // Both players stop the track at End of Track.
    add("events after End of Track",
        withHeader(1, 2, smf::join(tempo, smf::trackChunk(Track(notes).noteOn(0, 0, 90, 100)))));
    // Both players refuse a format above 2. The program plays the tracks together, as format 1.
    add("unknown format number", withHeader(5, 2, smf::join(tempo, notesChunk)),
        Reference::intendedFile);
    return list;
}

}  // namespace midi_defects
