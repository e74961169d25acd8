#include "platform/midi/track_reader.h"

namespace midi::detail {

std::optional<Event> TrackReader::next() {
    if (done_) return std::nullopt;
    done_ = true;  // until this event proves whole

    const auto delta = varLen();
    if (!delta || pos_ >= body_.size()) return std::nullopt;
    tick_ += *delta;
    if (tick_ > kMaxTick) return std::nullopt;

    Event e;
    e.tick = static_cast<std::uint32_t>(tick_);
    std::uint8_t status = body_[pos_];
    if (status < 0x80) {
        if (running_ == 0) return std::nullopt;
        status = running_;
    } else {
        ++pos_;
    }

    bool whole = false;
    if (status < 0xF0) {
        whole = channel(status, e);
    } else if (status == 0xFF) {
        whole = meta(e);
    } else if (status == 0xF0 || status == 0xF7) {
        whole = sysex(status, e);
    } else {
        whole = systemCommon(status);
    }
    if (!whole) return std::nullopt;

    sawEnd_ = e.kind == EventKind::endOfTrack;
    done_ = sawEnd_;
    return e;
}

std::optional<std::uint32_t> TrackReader::varLen() {
    if (pos_ < body_.size() && body_[pos_] < 0x80) return body_[pos_++];  // most deltas
    // Four bytes at most: a longer one is not a valid quantity.
    std::uint32_t value = 0;
    for (int i = 0; i < 4 && pos_ < body_.size(); ++i) {
        const std::uint8_t b = body_[pos_++];
        value = (value << 7) | (b & 0x7Fu);
        if ((b & 0x80) == 0) return value;
    }
    return std::nullopt;
}

std::optional<std::span<const std::uint8_t>> TrackReader::block() {
    const auto length = varLen();
    if (!length || *length > body_.size() - pos_) return std::nullopt;
    const auto data = body_.subspan(pos_, *length);
    pos_ += *length;
    return data;
}

bool TrackReader::dataBytes(std::size_t count, std::uint8_t* into) {
    if (body_.size() - pos_ < count) return false;
    // A data byte with its top bit set (a velocity of 100 written as 0xE4) is taken without that
    // bit, as timidity does, and the track goes on. FluidSynth's player drops such a note.
    for (std::size_t i = 0; i < count; ++i) {
        if (into) into[i] = body_[pos_ + i] & 0x7F;
    }
    pos_ += count;
    return true;
}

bool TrackReader::channel(std::uint8_t status, Event& e) {
    running_ = status;
    const std::size_t count = (status & 0xE0) == 0xC0 ? 1 : 2;  // program change, channel pressure
    e.kind = EventKind::channel;
    e.message[0] = status;
    e.messageSize = static_cast<std::uint8_t>(count + 1);
    return dataBytes(count, &e.message[1]);
}

bool TrackReader::meta(Event& e) {
    if (pos_ >= body_.size()) return false;
    const std::uint8_t type = body_[pos_++];
    const auto data = block();
    if (!data) return false;
    if (type == 0x2F) {
        e.kind = EventKind::endOfTrack;
    } else if (type == 0x51 && data->size() >= 3) {
        const std::uint32_t tempo =
            std::uint32_t{(*data)[0]} << 16 | std::uint32_t{(*data)[1]} << 8 | (*data)[2];
        if (tempo > 0) {  // a zero tempo would stop time: ignore it
            e.kind = EventKind::tempo;
            e.tempo = tempo;
        }
    }
    return true;
}

bool TrackReader::sysex(std::uint8_t status, Event& e) {
    const auto data = block();
    if (!data) return false;
    if (status == 0xF0) {  // F7 escapes carry no complete message of their own
        e.kind = EventKind::sysex;
        e.payload = *data;
    }
    return true;
}

bool TrackReader::systemCommon(std::uint8_t status) {
    // Stray real-time and system-common bytes: skip them with their data.
    const std::size_t count = status == 0xF2 ? 2 : (status == 0xF1 || status == 0xF3) ? 1 : 0;
    return dataBytes(count, nullptr);
}

}  // namespace midi::detail
