/*
 * Renders a MIDI file to interleaved stereo floats without a sound output. The song is read and
 * normalized, a FluidSynth synthesizer with the program's gain loads the SoundFont, and a player
 * is fed the normalized bytes. A limited synthesizer then renders it in blocks of 1024 frames
 * until the song's length plus the tail is covered. Any failure along the way gives no rendering
 * at all.
 */
#include "sound/offline_render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <memory>

#include "midi/song.h"
#include "sound/fluid_handles.h"
#include "sound/fluid_log.h"
#include "sound/fluid_sequencer.h"
#include "sound/limited_output.h"

namespace sound {

std::optional<Rendering> renderOffline(std::span<const std::uint8_t> midiFile,
                                       const std::string& soundFont, int tailMs) {
    routeFluidLog();
    const std::optional<midi::Song> song = midi::readSong(midiFile);
    if (!song) return std::nullopt;

    const SettingsPtr settings(new_fluid_settings());
    if (!settings ||
        fluid_settings_setnum(settings.get(), "synth.gain", SynthOptions{}.gain) != FLUID_OK) {
        return std::nullopt;
    }
    const SynthPtr synth(new_fluid_synth(settings.get()));
    if (!synth || fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED) {
        return std::nullopt;
    }
    const PlayerPtr player(new_fluid_player(synth.get()));
    if (!player ||
        fluid_player_add_mem(player.get(), song->normalized.data(), song->normalized.size()) !=
            FLUID_OK ||
        fluid_player_play(player.get()) != FLUID_OK) {
        return std::nullopt;
    }

    Rendering out;
    if (fluid_settings_getnum(settings.get(), "synth.sample-rate", &out.sampleRate) != FLUID_OK) {
        return std::nullopt;
    }
    LimitedSynth limited(synth.get(), out.sampleRate);
    constexpr int kBlock = 1024;
    // The frames for song and tail; e.g. 2000 ms plus 500 ms at 44100 Hz gives 110250 frames.
    const auto frames =
        static_cast<std::size_t>(double(song->lengthMs + tailMs) / 1000 * out.sampleRate);
    out.samples.reserve(2 * frames + 2 * kBlock);
    std::vector<float> left(kBlock), right(kBlock);
    float* buffers[] = {left.data(), right.data()};
    // Only whole blocks are rendered, so the output can run up to one block past `frames`; e.g.
    // 110250 frames take 108 blocks, 110592 frames, which the reserve above allows for.
    for (std::size_t done = 0; done < frames; done += kBlock) {
        // Each block starts from silence, so nothing of the previous block stays in the buffers.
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

}  // namespace sound
