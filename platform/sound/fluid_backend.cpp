#include "platform/sound/fluid_backend.h"

#include <fluidsynth.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/midi/song.h"
#include "platform/sound/fluid_engine.h"
#include "platform/sound/fluid_handles.h"
#include "platform/sound/fluid_log.h"
#include "platform/sound/limited_output.h"
#include "platform/sound/mci_errors.h"

namespace sound {

namespace {

// Far above any alarm tune; keeps a wrongly chosen huge file from being read into memory.
constexpr std::uintmax_t maxFileBytes = 16 * 1024 * 1024;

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

// One open file: declared so that the audio driver is destroyed first, which ends the audio
// thread before the player and the gate it calls into go away.
struct FluidBackend::Piece {
    explicit Piece(fluid_synth_t* synth) { gate.synth = synth; }

    Gate gate;
    PlayerPtr player;
    std::unique_ptr<LimitedDriver> driver;
};

FluidBackend::FluidBackend(SynthOptions options, Log log)
    : options_(std::move(options)), log_(std::move(log)) {
    routeFluidLog(log_);
}

FluidBackend::~FluidBackend() {
    disconnect();
}

std::int32_t FluidBackend::prepare() {
    if (!engine_) engine_ = FluidEngine::load(options_);
    return engine_ ? mci::ok : mci::deviceNotReady;
}

std::int32_t FluidBackend::load(std::string_view path) {
    disconnect();
    song_.reset();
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

std::int64_t FluidBackend::loadedLengthMs() const {
    return song_ ? song_->lengthMs : 0;
}

std::int32_t FluidBackend::connect() {
    if (!song_) return mci::deviceNotOpen;
    disconnect();
    return startOutput();
}

std::int32_t FluidBackend::startOutput() {
    if (!engine_) return mci::deviceNotReady;
    fluid_synth_t* synth = engine_->synth.get();

    auto piece = std::make_unique<Piece>(synth);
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
        const auto own = options_.ownOutputs.find(name);
        piece->driver = own != options_.ownOutputs.end()
                            ? own->second(engine_->settings.get(), synth)
                            : createLimitedDriver(engine_->settings.get(), synth);
        if (piece->driver) {
            fluid_log(FLUID_INFO, "playing through the %s driver", name.c_str());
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
    piece_ = std::move(piece);
    return mci::ok;
}

std::int32_t FluidBackend::play() {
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
    return mci::ok;
}

void FluidBackend::stop() {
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
}

void FluidBackend::disconnect() {
    if (!piece_) return;
    stop();
    piece_.reset();
}

std::int64_t FluidBackend::renderedMs() const {
    return engine_ && engine_->rendered ? fluid_sequencer_get_tick(engine_->rendered.get()) : -1;
}

BackendFactory fluidBackends(SynthOptions options, Log log) {
    return [options = std::move(options), log = std::move(log)]() -> std::unique_ptr<Backend> {
        return std::make_unique<FluidBackend>(options, log);
    };
}

}  // namespace sound
