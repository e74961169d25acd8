#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/midi/song.h"
#include "platform/sound/backend.h"
#include "platform/sound/limited_output.h"
#include "platform/sound/log.h"

namespace sound {

struct FluidEngine;

// How the synthesizer is set up. The defaults are the program's; tests swap the output and the
// SoundFont.
struct SynthOptions {
    // FluidSynth audio drivers, tried in this order at every connect until one starts. PipeWire
    // desktops serve the "pulseaudio" one.
    std::vector<std::string> drivers{"pulseaudio", "alsa", "jack", "oss"};
    // Outputs of the program's own, by driver name, taken in place of FluidSynth's driver of
    // that name (tests write the sound to a file).
    std::map<std::string, OutputMaker> ownOutputs;
    // Empty: FluidSynth's synth.default-soundfont (the distribution's preferred General MIDI
    // SoundFont), then the fallback.
    std::string soundFont;
    std::string fallbackSoundFont{"/usr/share/sounds/sf2/TimGM6mb.sf2"};
    // FluidSynth's 0.2 leaves a piano tune near -29 dBFS, quiet for an alarm. At 4 a plain piano
    // tune with TimGM6mb peaks near -3 dBFS; anything louder (a band chord, sixteen channels of
    // chords) is held under -1.5 dBFS by the limiter every output plays through.
    double gain = 4.0;
    // FluidSynth's 64 frames stutter on a busy machine. Each period is one hand-over to the sound
    // server, so longer periods cost less CPU. The first sound still comes at once (the server's
    // buffer is empty then), and disconnecting drops what is queued.
    int periodSize = 4096;
    // Loads only the samples of the instruments in use: a big SoundFont takes a fifth of the
    // memory.
    bool dynamicSampleLoading = true;
    // A driver that takes this long to start has met a sound server that does not answer (the
    // pulseaudio driver gives up after 30 s): the other drivers are not tried in the same
    // attempt, since ALSA's default device leads to the same server.
    std::chrono::milliseconds serverTimeout{2000};
};

// The Backend over FluidSynth: one synthesizer with its SoundFont for the life of the object,
// and per connected piece a MIDI player and an audio output. Not thread-safe: the sound thread
// calls it, one call at a time.
class FluidBackend final : public Backend {
public:
    FluidBackend(SynthOptions options, Log log);
    ~FluidBackend() override;
    FluidBackend(const FluidBackend&) = delete;
    FluidBackend& operator=(const FluidBackend&) = delete;

    std::int32_t prepare() override;
    std::int32_t load(std::string_view path) override;
    std::int64_t loadedLengthMs() const override;
    std::int32_t connect() override;
    std::int32_t play() override;
    void stop() override;
    void disconnect() override;
    std::int64_t renderedMs() const override;

private:
    struct Piece;

    std::int32_t startOutput();
    void debug(const std::string& message) const { log_(LogLevel::debug, message); }

    SynthOptions options_;
    Log log_;
    std::optional<midi::Song> song_;  // the loaded file
    std::unique_ptr<FluidEngine> engine_;
    std::unique_ptr<Piece> piece_;
};

// Backends over FluidSynth with these options, for the device's sound thread; FluidSynth's and
// ALSA's own messages go to `log` at debug level.
BackendFactory fluidBackends(SynthOptions options = {}, Log log = standardErrorLog());

}  // namespace sound
