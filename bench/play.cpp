// Plays a MIDI file through the alarm's sound path (the command-string device over FluidSynth,
// the pulseaudio driver) until its position reaches its length; or, with --write, writes the
// bench's 30-second four-track piece.
// Usage: bench_play --write FILE | bench_play SOUNDFONT FILE
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/sound/fluid_backend.h"
#include "platform/sound/mci_device.h"
#include "support/smf_writer.h"

namespace {

// Melody, chords, bass and drums at 120 beats a minute: 15 bars of 4 beats in 30 seconds.
smf::Bytes piece() {
    constexpr int beat = 480;
    smf::Track melody, chords, bass, drums;
    melody.tempo(0, 500000).program(0, 0, 73);
    chords.program(0, 1, 0);
    bass.program(0, 2, 33);
    const int scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
    const int roots[] = {48, 53, 55, 48};
    for (int bar = 0; bar < 15; ++bar) {
        for (int step = 0; step < 16; ++step) {
            const int note = scale[(bar + step) % 8] + 12;
            melody.noteOn(0, 0, note, 96).noteOff(beat / 4, 0, note);
        }
        const int root = roots[bar % 4];
        chords.noteOn(0, 1, root + 12, 80).noteOn(0, 1, root + 16, 80).noteOn(0, 1, root + 19, 80);
        chords.noteOff(beat * 4, 1, root + 12).noteOff(0, 1, root + 16).noteOff(0, 1, root + 19);
        for (int q = 0; q < 4; ++q) bass.noteOn(0, 2, root - 12, 100).noteOff(beat, 2, root - 12);
        for (int q = 0; q < 4; ++q) {
            drums.noteOn(0, 9, q % 2 ? 38 : 36, 100).noteOn(0, 9, 42, 80);
            drums.noteOff(beat, 9, q % 2 ? 38 : 36).noteOff(0, 9, 42);
        }
    }
    for (smf::Track* track : {&melody, &chords, &bass, &drums}) track->endOfTrack(0);
    return smf::file(1, beat, {melody, chords, bass, drums});
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::string(argv[1]) == "--write") {
        const smf::Bytes bytes = piece();
        std::ofstream(argv[2], std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_play --write FILE | bench_play SOUNDFONT FILE\n");
        return 2;
    }
    sound::SynthOptions options;
    options.soundFont = argv[1];
    options.drivers = {"pulseaudio"};
    sound::MciDevice device(sound::fluidBackends(options));
    char reply[32];
    const std::string open = std::string("open sequencer!") + argv[2] + " alias midi";
    if (device.sendString(open, reply) != 0 || device.sendString("play midi", reply) != 0) return 1;
    const sound::AsyncSequencer& sound = device.sequencer();
    while (!sound.refused() && (sound.lengthMs() == 0 || sound.positionMs() < sound.lengthMs()))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return sound.refused() ? 1 : 0;
}
