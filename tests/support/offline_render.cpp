/*
 * Renders a MIDI file into an in-memory stereo float buffer without a sound device. The program's
 * reader parses the bytes, a FluidSynth player is fed the reader's normalized copy, and the
 * limiter pulls samples from the synthesizer block by block.
 */
#include "support/offline_render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <memory>

#include "platform/midi/song.h"
#include "platform/sound/fluid_backend.h"
#include "platform/sound/fluid_engine.h"
#include "platform/sound/fluid_handles.h"
#include "platform/sound/limited_output.h"

namespace sound_test {

std::optional<Rendering> renderOffline(std::span<const std::uint8_t> midiFile,
                                       const std::string& soundFont, int tailMs) {
    const std::optional<midi::Song> song = midi::readSong(midiFile);
    if (!song) return std::nullopt;
    sound::SynthOptions options;
    options.soundFont = soundFont;
    options.fallbackSoundFont = soundFont;
    const std::unique_ptr<sound::FluidEngine> engine = sound::FluidEngine::load(options);
    if (!engine) return std::nullopt;
    // The player gets the reader's normalized bytes rather than midiFile, so the synthesizer plays
    // the reader's reading of a broken file.
    const sound::PlayerPtr player(new_fluid_player(engine->synth.get()));
    if (!player ||
        fluid_player_add_mem(player.get(), song->normalized.data(), song->normalized.size()) !=
            FLUID_OK ||
        fluid_player_play(player.get()) != FLUID_OK) {
        return std::nullopt;
    }

    Rendering out;
    out.sampleRate = sound::sampleRateOf(engine->settings.get());
    sound::LimitedSynth limited(engine->synth.get(), out.sampleRate);
    constexpr int kBlock = 1024;
    // For example, a 2000 ms song with a 1500 ms tail at 44100 Hz gives 154350 frames.
    const auto frames =
        static_cast<std::size_t>(double(song->lengthMs + tailMs) / 1000 * out.sampleRate);
    out.samples.reserve(2 * frames + 2 * kBlock);
    std::vector<float> left(kBlock), right(kBlock);
    float* buffers[] = {left.data(), right.data()};
    // Whole blocks only, so the output rounds up: 154350 frames become 151 blocks, 154624 frames,
    // which the reserve's extra block covers.
    for (std::size_t done = 0; done < frames; done += kBlock) {
        std::fill(left.begin(), left.end(), 0.f);
        std::fill(right.begin(), right.end(), 0.f);
        if (limited.render(kBlock, 0, nullptr, 2, buffers) != FLUID_OK) return std::nullopt;
        for (int i = 0; i < kBlock; ++i) {
            out.samples.push_back(left[i]);
            out.samples.push_back(right[i]);
        }
    }
    return out;
}

}  // namespace sound_test
