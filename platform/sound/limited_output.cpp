/*
 * Plays a synthesizer through a Limiter on a FluidSynth audio driver. The driver's thread calls
 * renderCallback, which passes its buffers to LimitedSynth::render; that renders the synthesizer
 * into them and then limits each stereo pair in place. createLimitedDriver returns the FluidDriver
 * only when FluidSynth's driver started.
 */
#include "platform/sound/limited_output.h"

#include "platform/sound/fluid_handles.h"

namespace sound {

int LimitedSynth::render(int frames, int nfx, float* fx[], int nout, float* out[]) noexcept {
    int result = FLUID_FAILED;
    if (nfx == 0) {
        // Passing the dry outputs as the reverb and chorus pairs makes fluid_synth_process add the
        // effects straight into the dry mix.
        float* effects[] = {out[0], out[1], out[0], out[1]};  // reverb and chorus, each stereo
        result = fluid_synth_process(synth_, frames, 4, effects, nout, out);
    } else {
        result = fluid_synth_process(synth_, frames, nfx, fx, nout, out);
    }
    // Runs after rendering, so the limiter sees the finished mix with its effects; with nout = 2
    // it limits the single pair (0, 1).
    for (int pair = 0; pair + 1 < nout; pair += 2) {
        limiter_.process(out[pair], out[pair + 1], static_cast<std::size_t>(frames));
    }
    return result;
}

namespace {

int renderCallback(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
    return static_cast<LimitedSynth*>(data)->render(len, nfx, fx, nout, out);
}

// One of FluidSynth's drivers, calling back into the limited synthesizer.
class FluidDriver final : public LimitedDriver {
public:
    // Members are built in declaration order, so render_ exists before the driver's thread can
    // call into it.
    FluidDriver(fluid_settings_t* settings, fluid_synth_t* synth)
        : render_(synth, sampleRateOf(settings)),
          driver_(new_fluid_audio_driver2(settings, renderCallback, &render_)) {}
    bool started() const { return driver_ != nullptr; }

private:
    LimitedSynth render_;  // declared first: the driver's thread ends before it goes
    DriverPtr driver_;
};

}  // namespace

double sampleRateOf(fluid_settings_t* settings) {
    double rate = 44100;
    // Resets the rate in case a failed getnum wrote to it.
    if (fluid_settings_getnum(settings, "synth.sample-rate", &rate) != FLUID_OK) rate = 44100;
    return rate;
}

std::unique_ptr<LimitedDriver> createLimitedDriver(fluid_settings_t* settings,
                                                   fluid_synth_t* synth) {
    auto driver = std::make_unique<FluidDriver>(settings, synth);
    // When the driver did not start, the FluidDriver is destroyed here and the caller gets
    // nullptr.
    if (driver->started()) return driver;
    return nullptr;
}

}  // namespace sound
