// Writes the shipped alarm tunes as Standard MIDI Files (format 1, General MIDI).
// Not part of the build; after changing a tune:
//   g++ -std=c++20 -O2 -Wall -Wextra -o /tmp/compose data/alarms/compose/compose.cpp
//   /tmp/compose data/alarms
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kDivision = 480;  // ticks per quarter note
constexpr int kDrums = 9;       // the General MIDI percussion channel

// --- Scores ---------------------------------------------------------------------------------

struct Note {
    double beat;  // start, in quarter notes
    double length;
    int key;
    int velocity;
};

struct Part {
    std::string name;
    int channel = 0;
    int program = 0;  // General MIDI, counted from 0
    int volume = 110;
    int pan = 64;
    int reverb = 40;
    std::vector<Note> notes;
};

struct TempoChange {
    double beat;
    double bpm;
};

struct Piece {
    std::string file;
    std::string title;
    int beatsPerBar = 4;
    std::vector<TempoChange> tempos;
    std::vector<Part> parts;
    double endBeat = 0;  // leaves room for the last notes to ring
    // Sets every part's expression (controller 11): evens out the loudness of the alarms, which
    // play at a gain where a plain piano tune peaks near -3 dBFS.
    double levelDb = 0;
};

// "C4" is middle C (60); sharps with '#', flats with 'b'.
int key(std::string_view name) {
    static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int k = kSteps[name[0] - 'A'];
    std::size_t i = 1;
    for (; i < name.size() && (name[i] == '#' || name[i] == 'b'); ++i) k += name[i] == '#' ? 1 : -1;
    return k + 12 * (std::stoi(std::string(name.substr(i))) + 1);
}

// Adds a line like "C5/1 E5+G5/0.5 r/2": notes or chords (joined with '+') or rests, each with
// its length in quarter notes. Notes sound for `legato` of their length. Gives the beat after it.
double play(Part& part, double beat, std::string_view line, int velocity, double legato = 0.9) {
    std::istringstream words{std::string(line)};
    for (std::string word; words >> word;) {
        const std::size_t slash = word.find('/');
        const double length = std::stod(word.substr(slash + 1));
        const std::string pitches = word.substr(0, slash);
        if (pitches != "r") {
            std::istringstream chord(pitches);
            for (std::string name; std::getline(chord, name, '+');) {
                part.notes.push_back({beat, length * legato, key(name), velocity});
            }
        }
        beat += length;
    }
    return beat;
}

// --- Standard MIDI File writing --------------------------------------------------------------

void varLen(Bytes& out, std::uint32_t v) {
    Bytes b{static_cast<std::uint8_t>(v & 0x7F)};
    while (v >>= 7) b.insert(b.begin(), static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
    out.insert(out.end(), b.begin(), b.end());
}

void be(Bytes& out, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct Event {
    std::int64_t tick;
    int order;  // at the same tick: set-up first, then note-offs, then note-ons
    Bytes bytes;
};

Bytes text(int type, const std::string& s) {
    Bytes b{0xFF, static_cast<std::uint8_t>(type)};
    varLen(b, static_cast<std::uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return b;
}

std::int64_t ticks(double beats) {
    return std::llround(beats * kDivision);
}

Bytes trackChunk(std::vector<Event> events, std::int64_t endTick) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    Bytes body;
    std::int64_t last = 0;
    for (const Event& e : events) {
        varLen(body, static_cast<std::uint32_t>(e.tick - last));
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        last = e.tick;
    }
    varLen(body, static_cast<std::uint32_t>(std::max<std::int64_t>(endTick - last, 0)));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    Bytes chunk{'M', 'T', 'r', 'k'};
    be(chunk, static_cast<std::uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

Bytes conductor(const Piece& piece) {
    std::vector<Event> events{
        {0, 0, text(0x03, piece.title)},
        {0, 0, {0xFF, 0x58, 0x04, static_cast<std::uint8_t>(piece.beatsPerBar), 0x02, 24, 8}}};
    for (const TempoChange& t : piece.tempos) {
        Bytes b{0xFF, 0x51, 0x03};
        be(b, static_cast<std::uint32_t>(std::lround(60'000'000.0 / t.bpm)), 3);
        events.push_back({ticks(t.beat), 0, b});
    }
    return trackChunk(events, ticks(piece.endBeat));
}

// Expression scales loudness as its square: 40 log10(value / 127) dB.
int expression(double levelDb) {
    return std::clamp(static_cast<int>(std::lround(127 * std::pow(10.0, levelDb / 40))), 1, 127);
}

Bytes partTrack(const Part& p, double endBeat, double levelDb) {
    const auto status = [&](int kind) { return static_cast<std::uint8_t>(kind | p.channel); };
    const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    std::vector<Event> events{{0, 0, text(0x03, p.name)},
                              {0, 0, {status(0xB0), 7, byte(p.volume)}},
                              {0, 0, {status(0xB0), 11, byte(expression(levelDb))}},
                              {0, 0, {status(0xB0), 10, byte(p.pan)}},
                              {0, 0, {status(0xB0), 91, byte(p.reverb)}}};
    if (p.channel != kDrums) events.push_back({0, 0, {status(0xC0), byte(p.program)}});
    for (const Note& n : p.notes) {
        events.push_back({ticks(n.beat), 2, {status(0x90), byte(n.key), byte(n.velocity)}});
        events.push_back({ticks(n.beat + n.length), 1, {status(0x80), byte(n.key), 64}});
    }
    return trackChunk(events, ticks(endBeat));
}

Bytes midiFile(const Piece& piece) {
    Bytes out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    be(out, static_cast<std::uint32_t>(piece.parts.size() + 1), 2);
    be(out, kDivision, 2);
    const Bytes first = conductor(piece);
    out.insert(out.end(), first.begin(), first.end());
    for (const Part& p : piece.parts) {
        const Bytes track = partTrack(p, piece.endBeat, piece.levelDb);
        out.insert(out.end(), track.begin(), track.end());
    }
    return out;
}

// --- The tunes ----------------------------------------------------------------------------------

// The Westminster Quarters (William Crotch, 1793) as at the full hour, on tubular bells over a
// warm pad, then the hour bell strikes seven.
Piece morningChime() {
    Piece piece{"Morning Chime.mid", "Morning Chime", 3, {{0, 76}}, {}, 0};
    Part bells{"Chimes", 0, 14, 112, 52, 70, {}};
    Part hour{"Hour bell", 1, 14, 115, 76, 70, {}};
    Part pad{"Pad", 2, 89, 92, 64, 60, {}};

    const char* changes[] = {"E5/1 G#5/1 F#5/1 B4/3", "E5/1 F#5/1 G#5/1 E5/3",
                             "G#5/1 E5/1 F#5/1 B4/3", "B4/1 F#5/1 G#5/1 E5/3"};
    const char* chords[] = {"E3+B3+G#4/3 B2+B3+D#4+F#4/3", "A2+A3+C#4+E4/3 E3+B3+E4+G#4/3",
                            "E3+B3+G#4/3 B2+B3+D#4+F#4/3", "B2+B3+D#4+F#4/3 E3+B3+E4+G#4/3"};
    double beat = 0;
    for (int i = 0; i < 4; ++i) {
        play(bells, beat, changes[i], 100, 1.0);
        beat = play(pad, beat, chords[i], 88, 0.98);
    }
    beat += 1;  // a breath before the hour
    play(pad, beat, "E2+B2+E3+G#3/14", 86, 1.0);
    for (int strike = 0; strike < 7; ++strike) beat = play(hour, beat, "E3+E4/2", 72, 1.0);
    piece.endBeat = beat + 4;
    piece.parts = {bells, hour, pad};
    piece.levelDb = -8.5;
    return piece;
}

// An original bugle call that turns into a brisk march: trumpet, trombone and drums.
Piece riseAndShine() {
    Piece piece{"Rise and Shine.mid", "Rise and Shine", 4, {{0, 126}}, {}, 0};
    Part trumpet{"Trumpet", 0, 56, 118, 70, 45, {}};
    Part trombone{"Trombone", 1, 57, 108, 50, 40, {}};
    Part drums{"Drums", kDrums, 0, 110, 64, 30, {}};

    double beat = 0;
    beat = play(trumpet, beat,
                "G4/0.5 C5/0.5 E5/1 C5/0.5 E5/0.5 G5/1 E5/0.5 C5/0.5 E5/0.5 C5/0.5 G4/2 "
                "G4/0.5 C5/0.5 E5/1 C5/0.5 E5/0.5 G5/1 E5/0.5 G5/0.5 E5/0.5 C5/0.5 C5/2",
                108, 0.8);
    beat = play(trumpet, beat,
                "C5/1 E5/0.75 D5/0.25 C5/1 G4/1 A4/0.5 B4/0.5 C5/0.5 D5/0.5 E5/2 "
                "F5/1 E5/0.75 D5/0.25 C5/1 A4/1 G4/0.5 A4/0.5 B4/0.5 C5/0.5 D5/2 "
                "E5/1 G5/0.75 E5/0.25 D5/1 C5/1 A4/0.5 C5/0.5 F5/0.5 A5/0.5 G5/2 "
                "E5/0.5 C5/0.5 D5/0.5 B4/0.5 C5/1 E5/1 D5/1 G4/1 C5/2",
                104, 0.85);
    play(trumpet, beat, "G4/0.5 C5/0.5 E5/0.5 G5/0.5 E5/0.5 G5/0.5 C6/1 C6/3", 110, 0.9);

    play(trombone, 0,
         "C3/2 G2/2 C3/2 G2/2 C3/2 G2/2 G2/2 C3/2 "
         "C3/1 G2/1 C3/1 G2/1 A2/1 E2/1 C3/1 G2/1 F2/1 C3/1 F2/1 C3/1 G2/1 D3/1 G2/1 B2/1 "
         "C3/1 G2/1 C3/1 E3/1 F2/1 C3/1 G2/1 D3/1 C3/1 G2/1 G2/1 C3/1 G2/1 G2/1 C3/2 "
         "C3/1 G2/1 C3/1 G2/1 C2+C3/3",
         98, 0.7);

    // Bass drum on one and three, snare on two and four with a pick-up before four.
    for (int bar = 0; bar < 13; ++bar) {
        const double b = 4.0 * bar;
        play(drums, b, "C2/1 D2/1 C2/0.5 D2/0.5 D2/1", 96, 0.5);
    }
    play(drums, 0, "C#3/1", 100);
    play(drums, 52, "C2+C#3/1", 105);
    piece.endBeat = 52 + 4 + 2;
    piece.parts = {trumpet, trombone, drums};
    piece.levelDb = -9.5;
    return piece;
}

// "Twinkle, Twinkle, Little Star" (the French air "Ah ! vous dirai-je, maman") on a music box
// over broken chords on the celesta, slowing down at the end.
Piece musicBox() {
    Piece piece{"Music Box.mid", "Music Box", 4, {{0, 108}, {40, 96}, {44, 84}}, {}, 0};
    Part tune{"Music box", 0, 10, 120, 58, 60, {}};
    Part chords{"Celesta", 1, 8, 100, 72, 60, {}};

    const char* a = "C5/1 C5/1 G5/1 G5/1 A5/1 A5/1 G5/2 F5/1 F5/1 E5/1 E5/1 D5/1 D5/1 C5/2 ";
    const char* b = "G5/1 G5/1 F5/1 F5/1 E5/1 E5/1 D5/2 G5/1 G5/1 F5/1 F5/1 E5/1 E5/1 D5/2 ";
    double beat = play(tune, 0, a, 104, 0.95);
    beat = play(tune, beat, b, 100, 0.95);
    beat = play(tune, beat, a, 106, 0.95);
    play(tune, beat, "C5+E5+G5+C6/4", 100, 1.0);

    // Alberti figures, half a bar each.
    const auto broken = [](const char* chord) {
        if (std::string_view(chord) == "C") return "C4/0.5 G4/0.5 E4/0.5 G4/0.5 ";
        if (std::string_view(chord) == "F") return "F3/0.5 C4/0.5 A3/0.5 C4/0.5 ";
        if (std::string_view(chord) == "G7") return "G3/0.5 D4/0.5 F4/0.5 D4/0.5 ";
        return "G3/0.5 D4/0.5 B3/0.5 D4/0.5 ";  // G
    };
    const std::vector<const char*> outer{"C", "C", "F", "C", "F", "C", "G", "C"};
    const std::vector<const char*> middle{"C", "G7", "C", "G", "C", "G7", "C", "G"};
    beat = 0;
    for (const auto* section : {&outer, &middle, &outer}) {
        for (const char* chord : *section) beat = play(chords, beat, broken(chord), 90, 0.9);
    }
    play(chords, beat, "C3/1 G3/1 E4/1 C4+G4/1", 92, 1.0);
    piece.endBeat = beat + 6;
    piece.parts = {tune, chords};
    piece.levelDb = -7.5;
    return piece;
}

// The plain electronic alarm: groups of four beeps, in two octaves for a fuller sound.
Piece digitalBeeper() {
    Piece piece{"Digital Beeper.mid", "Digital Beeper", 4, {{0, 120}}, {}, 0};
    Part high{"Beeper", 0, 80, 112, 64, 10, {}};
    Part low{"Beeper low", 1, 80, 96, 64, 10, {}};
    double beat = 0;
    for (int group = 0; group < 8; ++group) {
        const int velocity = std::min(96 + 2 * group, 110);  // a little more insistent each time
        play(high, beat, "A6/0.5 A6/0.5 A6/0.5 A6/0.5", velocity, 0.5);
        beat = play(low, beat, "A5/0.5 A5/0.5 A5/0.5 A5/0.5 r/2", velocity - 6, 0.5);
    }
    piece.endBeat = beat;
    piece.parts = {high, low};
    piece.levelDb = -6;
    return piece;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    for (const Piece& piece : {morningChime(), riseAndShine(), musicBox(), digitalBeeper()}) {
        const Bytes bytes = midiFile(piece);
        std::ofstream out(folder + "/" + piece.file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", piece.file.c_str());
            return 1;
        }
        std::printf("%s: %zu bytes\n", piece.file.c_str(), bytes.size());
    }
    return 0;
}
