#include "sound/fluid_sequencer.h"

#include <fluidsynth.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "midi/song.h"
#include "sound/fluid_handles.h"
#include "sound/fluid_log.h"
#include "sound/limited_output.h"
#include "sound/mci_errors.h"
#include "sound/play_clock.h"

namespace sound {

namespace {

// Far above any alarm tune; keeps a wrongly chosen huge file from being read into memory.
constexpr std::uintmax_t maxFileBytes = 16 * 1024 * 1024;

// Settings that improve the sound but are not needed for it: a failure is logged, not fatal.
void setOptional(fluid_settings_t* settings, const char* name, int value) {
    if (fluid_settings_setint(settings, name, value) != FLUID_OK) {
        fluid_log(FLUID_WARN, "cannot set %s to %d", name, value);
    }
}
void setOptional(fluid_settings_t* settings, const char* name, double value) {
    if (fluid_settings_setnum(settings, name, value) != FLUID_OK) {
        fluid_log(FLUID_WARN, "cannot set %s to %g", name, value);
    }
}
void setOptional(fluid_settings_t* settings, const char* name, const std::string& value) {
    if (fluid_settings_setstr(settings, name, value.c_str()) != FLUID_OK) {
        fluid_log(FLUID_WARN, "cannot set %s to %s", name, value.c_str());
    }
}

std::string defaultSoundFont(fluid_settings_t* settings) {
    char* value = nullptr;
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &value) != FLUID_OK || !value) {
        return {};
    }
    std::string path(value);
    fluid_free(value);
    return path;
}

// The file's bytes, or the mci:: error that refuses it. Anything but a regular file (a folder,
// a pipe that would block) counts as not found.
std::int32_t readFile(std::string_view name, std::vector<std::uint8_t>& bytes) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return mci::fileNotFound;
    const std::filesystem::path path{std::string(name)};
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return mci::fileNotFound;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return mci::fileNotFound;
    if (size > maxFileBytes) return mci::invalidFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) return mci::fileNotFound;
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return mci::fileNotFound;
    return mci::ok;
}

// Lets the player's events through to the synthesizer only while the piece plays, so that no
// note the audio thread is about to send can slip in after stop has silenced everything.
struct Gate {
    std::mutex mutex;
    fluid_synth_t* synth = nullptr;
    bool open = false;
};

int forwardEvent(void* data, fluid_midi_event_t* event) noexcept {
    auto* gate = static_cast<Gate*>(data);
    std::lock_guard lock(gate->mutex);
    return gate->open ? fluid_synth_handle_midi_event(gate->synth, event) : FLUID_OK;
}

}  // namespace

// Created once, off the caller's thread when preloaded.
struct FluidSequencer::Engine {
    SettingsPtr settings;
    SynthPtr synth;  // holds the SoundFont: it is unloaded with the synthesizer
    // Counts the milliseconds the synthesizer has rendered: it stands still when no output
    // takes sound. Declared after the synthesizer, so that it goes first.
    FluidSequencerPtr rendered;

    static std::unique_ptr<Engine> load(const SynthOptions& options);
};

// One open file: declared so that the audio driver is destroyed first, which ends the audio
// thread before the player and the gate it calls into go away.
struct FluidSequencer::Piece {
    Piece(fluid_synth_t* synth, std::int64_t lengthMs) : clock(lengthMs) { gate.synth = synth; }

    Gate gate;
    PlayClock clock;
    std::string driverName;
    PlayerPtr player;
    std::unique_ptr<LimitedDriver> driver;
};

std::unique_ptr<FluidSequencer::Engine> FluidSequencer::Engine::load(const SynthOptions& options) {
    routeFluidLog();
    auto engine = std::make_unique<Engine>();
    engine->settings.reset(new_fluid_settings());
    if (!engine->settings) {
        fluid_log(FLUID_ERR, "cannot create the synthesizer settings");
        return nullptr;
    }
    fluid_settings_t* settings = engine->settings.get();
    setOptional(settings, "synth.gain", options.gain);
    setOptional(settings, "synth.dynamic-sample-loading", options.dynamicSampleLoading ? 1 : 0);
    setOptional(settings, "audio.period-size", options.periodSize);
    // Without it a JACK client stays unconnected and silent.
    setOptional(settings, "audio.jack.autoconnect", 1);
    if (!options.fileDriverOutput.empty()) {
        setOptional(settings, "audio.file.name", options.fileDriverOutput);
    }

    engine->synth.reset(new_fluid_synth(settings));
    if (!engine->synth) {
        fluid_log(FLUID_ERR, "cannot create the synthesizer");
        return nullptr;
    }

    std::string soundFont =
        options.soundFont.empty() ? defaultSoundFont(settings) : options.soundFont;
    std::error_code error;
    if (soundFont.empty() || !std::filesystem::exists(soundFont, error)) {
        soundFont = options.fallbackSoundFont;
    }
    if (fluid_synth_sfload(engine->synth.get(), soundFont.c_str(), 1) == FLUID_FAILED) {
        fluid_log(FLUID_ERR, "cannot load the SoundFont %s", soundFont.c_str());
        if (soundFont == options.fallbackSoundFont ||
            fluid_synth_sfload(engine->synth.get(), options.fallbackSoundFont.c_str(), 1) ==
                FLUID_FAILED) {
            return nullptr;
        }
        soundFont = options.fallbackSoundFont;
    }
    engine->rendered.reset(new_fluid_sequencer2(0));
    if (!engine->rendered || fluid_sequencer_register_fluidsynth(
                                 engine->rendered.get(), engine->synth.get()) == FLUID_FAILED) {
        fluid_log(FLUID_WARN, "cannot count the rendered sound; a stuck output goes unnoticed");
        engine->rendered.reset();
    }
    fluid_log(FLUID_INFO, "synthesizer ready with %s", soundFont.c_str());
#ifdef __GLIBC__
    // The SoundFont's loader leaves megabytes of scratch memory free but resident.
    malloc_trim(0);
#endif
    return engine;
}

FluidSequencer::FluidSequencer(SynthOptions options) : options_(std::move(options)) {
    routeFluidLog();
}

FluidSequencer::~FluidSequencer() {
    close();
    // A preload still in flight is waited for by the future's destructor.
}

void FluidSequencer::preload() {
    if (engine_ || loading_.valid()) return;
    try {
        loading_ = std::async(std::launch::async, &Engine::load, options_);
    } catch (const std::system_error&) {
        fluid_log(FLUID_WARN, "cannot start the SoundFont loader; loading at first open");
    }
}

bool FluidSequencer::ensureEngine() {
    if (engine_) return true;
    if (loading_.valid()) {
        try {
            engine_ = loading_.get();
        } catch (const std::exception& e) {
            fluid_log(FLUID_ERR, "loading the synthesizer failed: %s", e.what());
        }
    }
    // Never preloaded, or the preload failed: a SoundFont installed since may be there now.
    if (!engine_) engine_ = Engine::load(options_);
    return engine_ != nullptr;
}

std::int32_t FluidSequencer::open(std::string_view path) {
    if (const std::int32_t error = load(path); error != mci::ok) return error;
    const std::int32_t result = connect();
    if (result != mci::ok) close();
    return result;
}

std::int32_t FluidSequencer::load(std::string_view path) {
    close();
    std::vector<std::uint8_t> bytes;
    if (const std::int32_t error = readFile(path, bytes); error != mci::ok) return error;
    // FluidSynth would take any file and only fail later in its audio thread: check it here
    // and hand it the reader's normalized copy.
    std::optional<midi::Song> song = midi::readSong(bytes);
    // A piece without length has nothing to play and would never end.
    if (!song || song->lengthMs <= 0) return mci::invalidFile;
    song_ = std::move(song);
    return mci::ok;
}

std::int64_t FluidSequencer::loadedLengthMs() const {
    return song_ ? song_->lengthMs : 0;
}

std::int32_t FluidSequencer::connect() {
    if (!song_) return mci::deviceNotOpen;
    disconnect();
    // A failure is told once; the attempts that follow it fail quietly until one succeeds.
    const QuietFluidLog quiet(connectFailed_);
    const std::int32_t result = startOutput();
    connectFailed_ = result != mci::ok;
    return result;
}

std::int32_t FluidSequencer::startOutput() {
    if (!ensureEngine()) return mci::deviceNotReady;
    fluid_synth_t* synth = engine_->synth.get();

    auto piece = std::make_unique<Piece>(synth, song_->lengthMs);
    piece->player.reset(new_fluid_player(synth));
    if (!piece->player) {
        fluid_log(FLUID_ERR, "cannot create the MIDI player");
        return mci::deviceNotReady;
    }
    if (fluid_player_set_playback_callback(piece->player.get(), forwardEvent, &piece->gate) !=
            FLUID_OK ||
        fluid_player_add_mem(piece->player.get(), song_->normalized.data(),
                             song_->normalized.size()) != FLUID_OK) {
        fluid_log(FLUID_ERR, "cannot hand the piece to the MIDI player");
        return mci::deviceNotReady;
    }

    // A new driver at every open, so that a sound server that has come back since is used.
    for (const std::string& name : options_.drivers) {
        if (fluid_settings_setstr(engine_->settings.get(), "audio.driver", name.c_str()) !=
            FLUID_OK) {
            fluid_log(FLUID_WARN, "unknown audio driver %s", name.c_str());
            continue;
        }
        const auto started = std::chrono::steady_clock::now();
        piece->driver = createLimitedDriver(engine_->settings.get(), synth);
        if (piece->driver) {
            piece->driverName = name;
            break;
        }
        const auto waited = std::chrono::steady_clock::now() - started;
        if (waited >= options_.serverTimeout) {
            fluid_log(FLUID_ERR,
                      "the %s driver waited %lld ms for a sound server that does not answer",
                      name.c_str(),
                      static_cast<long long>(
                          std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
            break;
        }
    }
    if (!piece->driver) {
        fluid_log(FLUID_ERR, "no audio output: every audio driver failed");
        return mci::noAudioOutput;
    }
    fluid_log(FLUID_INFO, "playing through the %s driver", piece->driverName.c_str());
    piece_ = std::move(piece);
    return mci::ok;
}

std::int32_t FluidSequencer::play() {
    if (!piece_) return mci::deviceNotOpen;
    fluid_synth_t* synth = engine_->synth.get();
    fluid_player_t* player = piece_->player.get();
    {
        std::lock_guard lock(piece_->gate.mutex);
        piece_->gate.open = false;
        // Seeking is only immediate while the player does not play.
        if (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING &&
            fluid_player_stop(player) != FLUID_OK) {
            fluid_log(FLUID_WARN, "cannot stop the MIDI player before rewinding it");
        }
        // Programs and controllers left by the previous run must not colour this one.
        if (fluid_synth_system_reset(synth) != FLUID_OK) {
            fluid_log(FLUID_WARN, "cannot reset the synthesizer before playing");
        }
        if (fluid_player_seek(player, 0) != FLUID_OK) {
            fluid_log(FLUID_WARN, "cannot rewind the MIDI player");
        }
        if (fluid_player_play(player) != FLUID_OK) {
            fluid_log(FLUID_ERR, "cannot start the MIDI player");
            return mci::deviceNotReady;
        }
        piece_->gate.open = true;
    }
    piece_->clock.start(PlayClock::Clock::now());
    return mci::ok;
}

void FluidSequencer::stop() {
    if (!piece_) return;
    {
        std::lock_guard lock(piece_->gate.mutex);
        piece_->gate.open = false;
        // The closed gate already keeps the player's events out; both failures are logged and
        // the rest still done.
        if (fluid_player_stop(piece_->player.get()) != FLUID_OK) {
            fluid_log(FLUID_WARN, "cannot stop the MIDI player");
        }
        if (fluid_synth_all_sounds_off(engine_->synth.get(), -1) != FLUID_OK) {
            fluid_log(FLUID_ERR, "cannot silence the synthesizer");
        }
    }
    piece_->clock.stop(PlayClock::Clock::now());
}

void FluidSequencer::close() {
    disconnect();
    song_.reset();
}

void FluidSequencer::disconnect() {
    if (!piece_) return;
    stop();
    piece_.reset();
}

std::int64_t FluidSequencer::renderedMs() const {
    return engine_ && engine_->rendered ? fluid_sequencer_get_tick(engine_->rendered.get()) : -1;
}

std::int64_t FluidSequencer::lengthMs() const {
    return piece_ ? piece_->clock.lengthMs() : 0;
}

std::int64_t FluidSequencer::positionMs() const {
    return piece_ ? piece_->clock.positionMs(PlayClock::Clock::now()) : 0;
}

std::string FluidSequencer::driverName() const {
    return piece_ ? piece_->driverName : std::string();
}

AsyncSequencer::BackendFactory fluidBackends(SynthOptions options) {
    return [options = std::move(options)]() -> std::unique_ptr<Backend> {
        auto fluid = std::make_unique<FluidSequencer>(options);
        fluid->preload();
        return fluid;
    };
}

}  // namespace sound
