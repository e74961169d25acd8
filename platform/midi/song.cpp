#include "platform/midi/song.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>
#include <string_view>
#include <utility>

#include "platform/midi/tempo_map.h"
#include "platform/midi/track_reader.h"

namespace midi {
namespace {

using detail::Event;
using detail::EventKind;
using detail::TempoMap;
using detail::TrackReader;
using Bytes = std::span<const std::uint8_t>;

// Only this much of the input is read; it bounds the memory of the normalized copy.
constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;
// The most tracks a header can declare; bounds the memory per track.
constexpr std::size_t kMaxTracks = 0xFFFF;
// Nothing plays after a day; it also keeps every delta of the normalized file to four bytes.
constexpr std::int64_t kMaxMicros = std::int64_t{24} * 3600 * 1'000'000;

bool hasTag(Bytes b, std::size_t at, std::string_view tag) {
    return at <= b.size() && b.size() - at >= tag.size() &&
           std::memcmp(b.data() + at, tag.data(), tag.size()) == 0;
}

std::uint32_t be32(Bytes b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

std::uint32_t le32(Bytes b, std::size_t at) {
    return std::uint32_t{b[at + 3]} << 24 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 1]} << 8 | b[at];
}

std::uint16_t be16(Bytes b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

std::size_t clampTo(Bytes b, std::uint64_t at) {
    return static_cast<std::size_t>(std::min<std::uint64_t>(at, b.size()));
}

// A file copied from a Macintosh may keep its 128-byte MacBinary header; timidity skips it.
Bytes skipMacBinary(Bytes bytes) {
    constexpr std::size_t kMacBinaryHeader = 128;
    return !hasTag(bytes, 0, "MThd") && hasTag(bytes, kMacBinaryHeader, "MThd")
               ? bytes.subspan(kMacBinaryHeader)
               : bytes;
}

// The SMF inside a RIFF "RMID" file's data chunk; other bytes as they are.
std::optional<Bytes> unwrapRiff(Bytes bytes) {
    if (!hasTag(bytes, 0, "RIFF")) return bytes;
    if (!hasTag(bytes, 8, "RMID")) return std::nullopt;
    std::size_t pos = 12;
    while (bytes.size() - pos >= 8) {
        const std::uint64_t size = le32(bytes, pos + 4);
        const std::size_t start = pos + 8;
        if (hasTag(bytes, pos, "data"))
            return bytes.subspan(start, clampTo(bytes, start + size) - start);
        const std::uint64_t next = start + size + (size & 1);  // chunks are padded to even sizes
        if (next > bytes.size()) break;
        pos = static_cast<std::size_t>(next);
    }
    return std::nullopt;
}

struct Header {
    std::uint16_t format;
    std::uint16_t division;
    std::size_t tracksAt;
};

std::optional<Header> readHeader(Bytes smf) {
    if (!hasTag(smf, 0, "MThd") || smf.size() < 14) return std::nullopt;
    const std::uint64_t length = be32(smf, 4);
    if (length < 6) return std::nullopt;
    return Header{be16(smf, 8), be16(smf, 12), clampTo(smf, 8 + length)};
}

struct Tempo {
    std::uint32_t tick;
    std::uint32_t microsecondsPerQuarter;
};

struct Track {
    Bytes body;
    std::size_t firstTempo;  // its tempo changes in Tracks::tempos
    std::size_t endTempo;
};

struct Tracks {
    std::vector<Track> list;
    std::vector<Tempo> tempos;  // of every track, in track order
};

bool looksLikeChunkName(Bytes b, std::size_t at) {
    return std::all_of(b.begin() + static_cast<std::ptrdiff_t>(at),
                       b.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       [](std::uint8_t c) { return c >= 0x20 && c < 0x7F; });
}

std::size_t find(Bytes b, std::size_t from, std::string_view tag) {
    const auto it =
        std::search(b.begin() + static_cast<std::ptrdiff_t>(from), b.end(), tag.begin(), tag.end());
    return static_cast<std::size_t>(it - b.begin());
}

// Reads a track's events up to the end of `body`; gives whether End of Track came.
bool readEvents(Tracks& tracks, Bytes body, std::size_t& stop) {
    TrackReader reader(body);
    while (const auto e = reader.next()) {
        if (e->kind == EventKind::tempo) tracks.tempos.push_back({e->tick, e->tempo});
    }
    stop = reader.position();
    return reader.sawEndOfTrack();
}

// Adds the track and its tempo changes; gives where the next chunk starts.
std::size_t addTrack(Tracks& tracks, Bytes smf, std::size_t start, std::uint64_t declaredEnd) {
    const std::size_t end = clampTo(smf, declaredEnd);
    const std::size_t firstTempo = tracks.tempos.size();
    std::size_t stop = 0;
    const bool ended = readEvents(tracks, smf.subspan(start, end - start), stop);
    if (!ended && end < smf.size() && !hasTag(smf, end, "MTrk")) {
        // The declared length stops short inside the events: read on to End of Track, as
        // timidity does, but never into the next track chunk, where the rest is passed over.
        tracks.tempos.resize(firstTempo);
        const std::size_t next = find(smf, end, "MTrk");
        readEvents(tracks, smf.subspan(start, next - start), stop);
        tracks.list.push_back({smf.subspan(start, next - start), firstTempo, tracks.tempos.size()});
        return next;
    }
    tracks.list.push_back({smf.subspan(start, end - start), firstTempo, tracks.tempos.size()});

    // Ended early, right where another track chunk starts: the declared length was wrong.
    stop += start;
    return ended && hasTag(smf, stop, "MTrk") ? stop : end;
}

// Every track chunk really present, whatever the header declares. Unknown chunks are skipped;
// bytes that are no chunk at all are passed over up to the next "MTrk".
Tracks readTracks(Bytes smf, std::size_t pos) {
    Tracks tracks;
    while (smf.size() - pos >= 8 && tracks.list.size() < kMaxTracks) {
        const std::size_t start = pos + 8;
        const std::uint64_t declaredEnd = std::uint64_t{start} + be32(smf, pos + 4);
        if (hasTag(smf, pos, "MTrk")) {
            pos = addTrack(tracks, smf, start, declaredEnd);
        } else if (looksLikeChunkName(smf, pos) && declaredEnd <= smf.size()) {
            pos = static_cast<std::size_t>(declaredEnd);
        } else {
            pos = find(smf, pos + 1, "MTrk");
        }
    }
    return tracks;
}

std::int64_t toMs(std::int64_t micros) {
    return (micros + 500) / 1000;
}

// Format 0, one track, 1000 ticks per quarter at one quarter a second: a tick is a millisecond.
class NormalizedWriter {
public:
    explicit NormalizedWriter(std::size_t expectedSize) {
        // clang-format off
        out_ = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xE8,
                'M', 'T', 'r', 'k', 0, 0, 0, 0,  // length filled in by finish()
                0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40};
        // clang-format on
        out_.reserve(expectedSize + 64);
    }

    void add(std::int64_t ms, const Event& e) {
        if (e.kind == EventKind::channel) {
            delta(ms);
            out_.insert(out_.end(), e.message.begin(), e.message.begin() + e.messageSize);
        } else if (e.kind == EventKind::sysex && !e.payload.empty()) {
            delta(ms);
            out_.push_back(0xF0);
            varLen(static_cast<std::uint32_t>(e.payload.size()));
            out_.insert(out_.end(), e.payload.begin(), e.payload.end());
        }
    }

    std::vector<std::uint8_t> finish(std::int64_t lengthMs) && {
        delta(lengthMs);
        out_.insert(out_.end(), {0xFF, 0x2F, 0x00});
        const auto length = static_cast<std::uint32_t>(out_.size() - kTrackBodyAt);
        for (int i = 0; i < 4; ++i) {
            out_[kTrackBodyAt - 4 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
        }
        return std::move(out_);
    }

private:
    static constexpr std::size_t kTrackBodyAt = 22;

    void delta(std::int64_t ms) {
        varLen(static_cast<std::uint32_t>(ms - lastMs_));
        lastMs_ = ms;
    }

    void varLen(std::uint32_t v) {
        for (int shift = 21; shift > 0; shift -= 7) {
            if (v >> shift) out_.push_back(static_cast<std::uint8_t>(0x80 | ((v >> shift) & 0x7F)));
        }
        out_.push_back(static_cast<std::uint8_t>(v & 0x7F));
    }

    std::vector<std::uint8_t> out_;
    std::int64_t lastMs_ = 0;
};

// One track being played: its reader, its place in the tempo map, its next event.
struct Playback {
    Playback(Bytes body, std::int64_t startMicros)
        : reader(body), startMicros(startMicros), endMicros(startMicros) {}

    // The next event and its time; none once the track ends or runs past the longest piece.
    void advance(const TempoMap& map) {
        pending = reader.next();
        if (!pending) return;
        const std::int64_t micros = startMicros + map.micros(pending->tick, segment);
        if (micros > kMaxMicros) {
            pending.reset();
            return;
        }
        pendingMs = toMs(micros);
        endMicros = micros;
    }

    TrackReader reader;
    std::size_t segment = 0;
    std::int64_t startMicros;
    std::int64_t endMicros;  // the time of the last event read, End of Track included
    std::optional<Event> pending;
    std::int64_t pendingMs = 0;
};

// `tempos` in tick order.
TempoMap withTempos(TempoMap map, std::span<const Tempo> tempos) {
    map.reserve(tempos.size());
    for (const Tempo& t : tempos) map.add(t.tick, t.microsecondsPerQuarter);
    return map;
}

// Format 2: the tracks are patterns played one after another, each with its own tempo map.
std::int64_t playInSequence(const Tracks& tracks, const TempoMap& base, NormalizedWriter& out) {
    std::int64_t start = 0;
    for (const Track& track : tracks.list) {
        const TempoMap map = withTempos(
            base,
            std::span(tracks.tempos).subspan(track.firstTempo, track.endTempo - track.firstTempo));
        Playback p(track.body, start);
        for (p.advance(map); p.pending; p.advance(map)) out.add(p.pendingMs, *p.pending);
        start = p.endMicros;
    }
    return toMs(start);
}

// Formats 0 and 1: all tracks at once on one tempo map. Events at the same millisecond keep
// track order, then file order.
std::int64_t playTogether(Tracks tracks, const TempoMap& base, NormalizedWriter& out) {
    // Tempo changes of all tracks in tick order; at equal ticks, the last in track order wins.
    const auto byTick = [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; };
    if (!std::is_sorted(tracks.tempos.begin(), tracks.tempos.end(), byTick)) {
        std::stable_sort(tracks.tempos.begin(), tracks.tempos.end(), byTick);
    }
    const TempoMap map = withTempos(base, tracks.tempos);
    tracks.tempos = {};

    std::vector<Playback> plays;
    plays.reserve(tracks.list.size());
    using Next = std::pair<std::int64_t, std::size_t>;  // time, track
    std::priority_queue<Next, std::vector<Next>, std::greater<>> queue;
    for (const Track& track : tracks.list) {
        Playback& p = plays.emplace_back(track.body, 0);
        p.advance(map);
        if (p.pending) queue.emplace(p.pendingMs, plays.size() - 1);
    }
    while (!queue.empty()) {
        const std::size_t i = queue.top().second;
        queue.pop();
        Playback& p = plays[i];
        do {  // on with this track while it stays first
            out.add(p.pendingMs, *p.pending);
            p.advance(map);
        } while (p.pending && (queue.empty() || Next{p.pendingMs, i} < queue.top()));
        if (p.pending) queue.emplace(p.pendingMs, i);
    }
    std::int64_t end = 0;
    for (const Playback& p : plays) end = std::max(end, p.endMicros);
    return toMs(end);
}

}  // namespace

std::optional<Song> readSong(std::span<const std::uint8_t> bytes) {
    const auto smf = unwrapRiff(skipMacBinary(bytes.first(std::min(bytes.size(), kMaxInputBytes))));
    if (!smf) return std::nullopt;
    const auto header = readHeader(*smf);
    if (!header) return std::nullopt;
    const auto base = TempoMap::fromDivision(header->division);
    if (!base) return std::nullopt;
    Tracks tracks = readTracks(*smf, header->tracksAt);
    if (tracks.list.empty()) return std::nullopt;

    NormalizedWriter out(smf->size());
    const std::int64_t lengthMs = header->format == 2 ? playInSequence(tracks, *base, out)
                                                      : playTogether(std::move(tracks), *base, out);
    return Song{std::move(out).finish(lengthMs), lengthMs};
}

}  // namespace midi
