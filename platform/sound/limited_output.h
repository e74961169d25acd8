#pragma once

#include <fluidsynth.h>

#include <functional>
#include <memory>

#include "platform/sound/limiter.h"

namespace sound {

// The synthesizer rendered through a Limiter: what every audio output of the program plays.
class LimitedSynth {
public:
    LimitedSynth(fluid_synth_t* synth, double sampleRate) : synth_(synth), limiter_(sampleRate) {}

    // A FluidSynth audio callback's work: renders `frames` into the zeroed buffers, mixing the
    // effects into the dry sound where the driver gives no buffers for them, then limits.
    int render(int frames, int nfx, float* fx[], int nout, float* out[]) noexcept;

    const Limiter& limiter() const { return limiter_; }

private:
    fluid_synth_t* synth_;
    Limiter limiter_;
};

// An audio output playing a synthesizer through its limiter. Destroying it ends its audio thread.
class LimitedDriver {
public:
    virtual ~LimitedDriver() = default;
};

// Makes an output for `synth` with the settings' sample rate and period; nullptr when it cannot
// start.
using OutputMaker =
    std::function<std::unique_ptr<LimitedDriver>(fluid_settings_t* settings, fluid_synth_t* synth)>;

// The FluidSynth driver that the settings' audio.driver names, playing `synth` limited.
std::unique_ptr<LimitedDriver> createLimitedDriver(fluid_settings_t* settings,
                                                   fluid_synth_t* synth);

// The settings' sample rate, 44100 when they have none.
double sampleRateOf(fluid_settings_t* settings);

}  // namespace sound
