/*
 * Gives each FluidSynth object type a unique_ptr alias that shares one deleter. Its overloads,
 * picked by pointer type, call the matching delete_fluid_* function, and unique_ptr never calls
 * the deleter for a null pointer.
 */
#pragma once

#include <fluidsynth.h>

#include <memory>

namespace sound {

// FluidSynth's objects, each owned and deleted with its own delete_fluid_* function.
struct FluidDeleter {
    void operator()(fluid_settings_t* p) const { delete_fluid_settings(p); }
    void operator()(fluid_synth_t* p) const { delete_fluid_synth(p); }
    void operator()(fluid_player_t* p) const { delete_fluid_player(p); }
    void operator()(fluid_audio_driver_t* p) const { delete_fluid_audio_driver(p); }
    void operator()(fluid_sequencer_t* p) const { delete_fluid_sequencer(p); }
};
using SettingsPtr = std::unique_ptr<fluid_settings_t, FluidDeleter>;
using SynthPtr = std::unique_ptr<fluid_synth_t, FluidDeleter>;
using PlayerPtr = std::unique_ptr<fluid_player_t, FluidDeleter>;
using DriverPtr = std::unique_ptr<fluid_audio_driver_t, FluidDeleter>;
using FluidSequencerPtr = std::unique_ptr<fluid_sequencer_t, FluidDeleter>;

}  // namespace sound
