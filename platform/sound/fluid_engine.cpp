/*
 * Builds a FluidEngine in order: settings with the options applied, a synthesizer made from them,
 * a SoundFont, then a sequencer that tracks rendered time. A failure in any of the first three
 * steps makes load return nullptr, and the engine's unique_ptr frees whatever was built so far.
 * Only the rendered-time sequencer may be missing from a returned engine. On destruction the
 * sequencer, then the synthesizer, then the settings go, so the settings outlive the synthesizer
 * made from them.
 */
#include "platform/sound/fluid_engine.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <filesystem>
#include <system_error>

#include "platform/sound/fluid_backend.h"

namespace sound {

namespace {

// Settings that improve the sound but are not needed for it: a failure is logged, not fatal.
void setOptional(fluid_settings_t* settings, const char* name, int value) {
    // Any non-OK result, such as an unknown name or a value out of range, only logs a warning and
    // leaves FluidSynth's own value in place.
    if (fluid_settings_setint(settings, name, value) != FLUID_OK) {
        fluid_log(FLUID_WARN, "cannot set %s to %d", name, value);
    }
}
void setOptional(fluid_settings_t* settings, const char* name, double value) {
    if (fluid_settings_setnum(settings, name, value) != FLUID_OK) {
        fluid_log(FLUID_WARN, "cannot set %s to %g", name, value);
    }
}

std::string defaultSoundFont(fluid_settings_t* settings) {
    char* value = nullptr;
    // dupstr hands back a copy that must be released with fluid_free. An unset setting or a failed
    // call yields an empty path, which sends loadSoundFont to the fallback.
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &value) != FLUID_OK || !value) {
        return {};
    }
    std::string path(value);
    fluid_free(value);
    return path;
}

SettingsPtr createSettings(const SynthOptions& options) {
    SettingsPtr settings(new_fluid_settings());
    if (!settings) return nullptr;
    setOptional(settings.get(), "synth.gain", options.gain);
    setOptional(settings.get(), "synth.dynamic-sample-loading",
                options.dynamicSampleLoading ? 1 : 0);
    setOptional(settings.get(), "audio.period-size", options.periodSize);
    // Without it a JACK client stays unconnected and silent.
    setOptional(settings.get(), "audio.jack.autoconnect", 1);
    return settings;
}

// The SoundFont asked for, else the distribution's default, else the fallback.
bool loadSoundFont(FluidEngine& engine, const SynthOptions& options) {
    std::string wanted =
        options.soundFont.empty() ? defaultSoundFont(engine.settings.get()) : options.soundFont;
    std::error_code error;
    // The error_code overload never throws: a stat error counts as absent, so the fallback is
    // chosen.
    if (wanted.empty() || !std::filesystem::exists(wanted, error)) {
        wanted = options.fallbackSoundFont;
    }
    // At most two attempts. When wanted already equals the fallback (for example, no default and
    // no option), the break below stops after its single failure, so the same file is not loaded
    // twice.
    for (const std::string& path : {wanted, options.fallbackSoundFont}) {
        // sfload returns a font id or FLUID_FAILED; the 1 resets the presets so the channels take
        // up the new font.
        if (fluid_synth_sfload(engine.synth.get(), path.c_str(), 1) != FLUID_FAILED) {
            engine.soundFont = path;
            return true;
        }
        fluid_log(FLUID_ERR, "cannot load the SoundFont %s", path.c_str());
        if (path == options.fallbackSoundFont) break;
    }
    return false;
}

void countRendered(FluidEngine& engine) {
    // 0 asks for no system timer, so the tick advances only as the registered synthesizer renders
    // audio.
    engine.rendered.reset(new_fluid_sequencer2(0));
    if (!engine.rendered || fluid_sequencer_register_fluidsynth(
                                engine.rendered.get(), engine.synth.get()) == FLUID_FAILED) {
        fluid_log(FLUID_WARN, "cannot count the rendered sound; a stuck output goes unnoticed");
        engine.rendered.reset();
    }
}

}  // namespace

std::unique_ptr<FluidEngine> FluidEngine::load(const SynthOptions& options) {
    auto engine = std::make_unique<FluidEngine>();
    engine->settings = createSettings(options);
    if (!engine->settings) {
        fluid_log(FLUID_ERR, "cannot create the synthesizer settings");
        return nullptr;
    }
    engine->synth.reset(new_fluid_synth(engine->settings.get()));
    if (!engine->synth) {
        fluid_log(FLUID_ERR, "cannot create the synthesizer");
        return nullptr;
    }
    if (!loadSoundFont(*engine, options)) return nullptr;
    countRendered(*engine);
    fluid_log(FLUID_INFO, "synthesizer ready with %s", engine->soundFont.c_str());
#ifdef __GLIBC__
    // The SoundFont's loader leaves megabytes of scratch memory free but resident.
    malloc_trim(0);
#endif
    return engine;
}

}  // namespace sound
