#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "midi/song.h"
#include "sound/async_sequencer.h"
#include "sound/backend.h"
#include "sound/sequencer.h"

namespace sound {

// How the synthesizer is set up. The defaults are the program's; tests swap the drivers and the
// SoundFont.
struct SynthOptions {
    // FluidSynth audio drivers, tried in this order at every open until one starts. PipeWire
    // desktops serve the "pulseaudio" one; "sdl2" only works once the program has initialised
    // SDL's audio itself.
    std::vector<std::string> drivers{"pulseaudio", "alsa", "jack", "sdl2", "oss"};
    // Empty: FluidSynth's synth.default-soundfont (the distribution's preferred General MIDI
    // SoundFont), then the fallback.
    std::string soundFont;
    std::string fallbackSoundFont{"/usr/share/sounds/sf2/TimGM6mb.sf2"};
    // Where the "file" driver writes (audio.file.name); left at FluidSynth's default when empty.
    std::string fileDriverOutput;
    // FluidSynth's 0.2 leaves a piano tune near -29 dBFS, quiet for an alarm. At 4 a plain piano
    // tune with TimGM6mb peaks near -3 dBFS; anything louder (a band chord, sixteen channels of
    // chords) is held under -1.5 dBFS by the limiter every output plays through.
    double gain = 4.0;
    // FluidSynth's 64 frames stutter on a busy machine. Each period is one hand-over to the sound
    // server: 4096 frames (about 93 ms) cost an alarm under half the CPU of 1024. The first sound
    // still comes at once (the server's buffer is empty then), and closing drops what is queued.
    int periodSize = 4096;
    // Loads only the samples of the instruments in use: a big SoundFont takes a fifth of the
    // memory.
    bool dynamicSampleLoading = true;
    // A driver that takes this long to start has met a sound server that does not answer (the
    // pulseaudio driver gives up after 30 s): the other drivers are not tried in the same
    // attempt, since ALSA's default device leads to the same server.
    std::chrono::milliseconds serverTimeout{2000};
};

// The Sequencer over FluidSynth: one synthesizer with its SoundFont for the life of the object,
// and per open piece a MIDI player and an audio driver. As a Sequencer each call does all its
// work at once; as a Backend the file and the output come in separate steps. Not thread-safe:
// one caller at a time.
class FluidSequencer final : public Sequencer, public Backend {
public:
    explicit FluidSequencer(SynthOptions options = {});
    ~FluidSequencer() override;
    FluidSequencer(const FluidSequencer&) = delete;
    FluidSequencer& operator=(const FluidSequencer&) = delete;

    // Starts creating the synthesizer and loading the SoundFont on another thread. An open that
    // comes before it has finished waits; an open without preload loads on the calling thread.
    void preload();

    std::int32_t open(std::string_view path) override;
    std::int32_t play() override;
    void stop() override;
    void close() override;
    std::int64_t lengthMs() const override;
    std::int64_t positionMs() const override;

    std::int32_t load(std::string_view path) override;
    std::int64_t loadedLengthMs() const override;
    std::int32_t connect() override;
    void disconnect() override;
    std::int64_t renderedMs() const override;

    // The audio driver that the open piece plays through, empty when none is open.
    std::string driverName() const;

private:
    struct Engine;
    struct Piece;

    bool ensureEngine();
    std::int32_t startOutput();

    SynthOptions options_;
    std::optional<midi::Song> song_;  // the loaded file
    bool connectFailed_ = false;      // the last connect failed, and said why
    std::future<std::unique_ptr<Engine>> loading_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Piece> piece_;
};

// Backends for an MciDevice: a FluidSequencer with these options, its SoundFont loading at once.
AsyncSequencer::BackendFactory fluidBackends(SynthOptions options = {});

}  // namespace sound
