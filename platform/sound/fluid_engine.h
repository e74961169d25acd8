#pragma once

#include <memory>
#include <string>

#include "platform/sound/fluid_handles.h"

namespace sound {

struct SynthOptions;

// The synthesizer with its SoundFont, set up as the alarm plays it.
struct FluidEngine {
    SettingsPtr settings;
    SynthPtr synth;  // holds the SoundFont: it is unloaded with the synthesizer
    // Counts the milliseconds the synthesizer has rendered: it stands still when no output takes
    // sound. Declared after the synthesizer, so that it goes first.
    FluidSequencerPtr rendered;
    std::string soundFont;  // the one loaded

    // Nothing when no synthesizer can be made or no SoundFont loads; FluidSynth's log says why.
    static std::unique_ptr<FluidEngine> load(const SynthOptions& options);
};

}  // namespace sound
