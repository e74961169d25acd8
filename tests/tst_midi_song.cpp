// The MIDI file reader: which files it takes, the times it gives them, and its normalized copy.
#include <QtTest>

#include "platform/midi/song.h"
#include "support/smf_writer.h"

using smf::Bytes;
using smf::Track;

namespace {

// Tests midi::readSong by feeding it hand-built MIDI bytes and checking three things: the events
// it keeps, the length in milliseconds it reports, and the normalized copy it writes. The
// normalized copy is checked by decode, a strict reader that accepts only one exact layout. That
// layout is a format 0 file with division 1000 and a one-second tempo, so one tick is one
// millisecond. It has no running status and ends in End of Track as its last bytes.
// readsPlayableFiles also reads the normalized copy back and requires the same length and
// identical bytes.
std::optional<midi::Song> read(const Bytes& b) {
    return midi::readSong(b);
}

// The normalized file read strictly on its own terms: "ms:hex" events, or where it went wrong.
struct Decoded {
    QString events;
    qint64 endMs = -1;
};

Decoded decode(const std::vector<std::uint8_t>& f) {
    // 33 bytes is the fixed start below (14 header, 8 track header, 7 tempo event) plus the 4
    // bytes of an End of Track at delta 0.
    if (f.size() < 33) return {QStringLiteral("too short")};
    // The track length is checked against the whole file: everything after the 22 bytes of file
    // and track headers.
    const Bytes start = smf::join(smf::header(0, 1, 1000), Bytes{'M', 'T', 'r', 'k'},
                                  smf::be32(static_cast<std::uint32_t>(f.size() - 22)),
                                  Track().tempo(0, 1'000'000).body());
    if (!std::equal(start.begin(), start.end(), f.begin())) return {QStringLiteral("bad start")};

    std::size_t pos = start.size();
    // Returns -1 once the bytes run out, so truncation shows up as a negative delta, status or
    // length.
    auto next = [&]() -> int { return pos < f.size() ? f[pos++] : -1; };
    auto varLen = [&]() -> qint64 {
        qint64 v = 0;
        // b starts at 0x80 only to enter the loop; each byte adds 7 bits and a clear top bit ends
        // the number.
        for (int b = 0x80; b & 0x80;) {
            if ((b = next()) < 0) return -1;
            v = v << 7 | (b & 0x7F);
        }
        return v;
    };
    QStringList events;
    qint64 ms = 0;
    while (pos < f.size()) {
        const qint64 delta = varLen();
        const int status = next();
        // Checked before ms is advanced, so a cut delta or status ends the loop with a "bad event"
        // result.
        if (delta < 0 || status < 0) break;
        // Deltas add straight to milliseconds because the fixed tempo makes a tick one
        // millisecond.
        ms += delta;
        if (status == 0xFF) {
            // The only meta event allowed is End of Track with zero length, and it must be the
            // last three bytes; anything else falls through to "bad event".
            if (next() != 0x2F || next() != 0 || pos != f.size()) break;
            return {events.join(QStringLiteral(" | ")), ms};
        }
        QByteArray message(1, static_cast<char>(status));
        // A status below 0x80 means running status, which is refused. Sysex takes a
        // variable-length count; C0 to DF take one data byte and the other channel statuses two.
        const qint64 count = status == 0xF0                   ? varLen()
                             : status < 0x80 || status > 0xF0 ? -1
                             : (status & 0xE0) == 0xC0        ? 1
                                                              : 2;
        // Comparing with the bytes left keeps next() from returning -1 into the message.
        if (count < 0 || static_cast<std::size_t>(count) > f.size() - pos) break;
        for (qint64 i = 0; i < count; ++i) message.append(static_cast<char>(next()));
        // Each event becomes "ms:HEX" in upper case, e.g. a note on at 100 ms reads "100:90 3C
        // 64".
        events << QStringLiteral("%1:%2").arg(ms).arg(
            QString::fromLatin1(message.toHex(' ').toUpper()));
    }
    // Failures come back in events with endMs -1, so a QCOMPARE on events prints where the copy
    // went wrong.
    return {QStringLiteral("bad event at %1").arg(pos)};
}

// Division 500 at the default tempo makes ticks milliseconds: note off at 100, End of Track 50
// later at 150.
Bytes simpleFile() {
    return smf::file(
        0, 500,
        {Track().program(0, 0, 19).noteOn(0, 0, 60, 100).noteOff(100, 0, 60).endOfTrack(50)});
}

}  // namespace

class MidiSongTest : public QObject {
    Q_OBJECT

private slots:
    void readsPlayableFiles_data() {
        QTest::addColumn<Bytes>("file");
        QTest::addColumn<QString>("events");
        QTest::addColumn<qint64>("lengthMs");
        const auto q = [](const char* s) { return QString::fromLatin1(s); };

        // Division 500 at the default tempo: one tick is one millisecond.
        QTest::newRow("format 0") << simpleFile() << q("0:C0 13 | 0:90 3C 64 | 100:80 3C 40")
                                  << 150ll;
        // The RIFF wrapper must yield exactly the events and length of the bare file.
        QTest::newRow("RIFF wrapped")
            << smf::rmid(simpleFile()) << q("0:C0 13 | 0:90 3C 64 | 100:80 3C 40") << 150ll;

        // 480 ticks at 500000 us, then 240 + 240 at 250000 us; the tempo sits in another track.
        QTest::newRow("tempo change in any track")
            << smf::file(1, 480,
                         {Track()
                              .noteOn(0, 0, 60, 100)
                              .noteOff(480, 0, 60)
                              .noteOn(240, 0, 62, 100)
                              .noteOff(240, 0, 62)
                              .endOfTrack(),
                          Track().tempo(480, 250'000).endOfTrack()})
            << q("0:90 3C 64 | 500:80 3C 40 | 625:90 3E 64 | 750:80 3E 40") << 750ll;

        // Each pattern starts at the default tempo and after the one before.
        QTest::newRow("format 2 plays patterns in turn")
            << smf::file(2, 480,
                         {Track()
                              .tempo(0, 250'000)
                              .noteOn(0, 0, 60, 100)
                              .noteOff(480, 0, 60)
                              .endOfTrack(480),
                          Track().noteOn(0, 0, 62, 100).noteOff(480, 0, 62).endOfTrack()})
            << q("0:90 3C 64 | 250:80 3C 40 | 500:90 3E 64 | 1000:80 3E 40") << 1000ll;

        // 25 frames of 40 ticks: 1000 ticks a second, whatever the tempo says.
        QTest::newRow("SMPTE time")
            << smf::join(smf::header(0, 1, smf::smpte(25, 40)),
                         smf::trackChunk(
                             Track().tempo(0, 250'000).noteOn(1000, 0, 60, 100).endOfTrack(1500)))
            << q("1000:90 3C 64") << 2500ll;

        // The bare {62, 100} and {64, 100} events reuse status 90 after a meta and after a sysex.
        // The copy writes each status out, at 0, 20, 30 and 40 ms.
        QTest::newRow("running status across meta and sysex")
            << smf::file(0, 500,
                         {Track()
                              .noteOn(0, 0, 60, 100)
                              .meta(10, 0x01, {'h', 'i'})
                              .event(10, {62, 100})
                              .sysex(10, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
                              .event(10, {64, 100})
                              .endOfTrack()})
            << q("0:90 3C 64 | 20:90 3E 64 | 30:F0 7E 7F 09 01 F7 | 40:90 40 64") << 40ll;

        // At 0 and at 10 ms the track 0 event comes before the track 1 event.
        QTest::newRow("same times: track order, then file order")
            << smf::file(1, 500,
                         {Track().noteOn(0, 0, 60, 100).noteOn(10, 0, 62, 100).endOfTrack(),
                          Track().noteOn(0, 1, 64, 100).noteOn(10, 1, 65, 100).endOfTrack()})
            << q("0:90 3C 64 | 0:91 40 64 | 10:90 3E 64 | 10:91 41 64") << 10ll;

        // The unterminated last track still counts: its note at 300 ms sets the length, past the
        // other track's end at 100.
        QTest::newRow("last track without end of track")
            << smf::file(
                   1, 500,
                   {Track().noteOn(0, 0, 60, 100).endOfTrack(100), Track().noteOn(300, 1, 62, 100)})
            << q("0:90 3C 64 | 300:91 3E 64") << 300ll;

        const Track first = Track().noteOn(0, 0, 60, 100).endOfTrack();
        const Track swallowed = Track().noteOn(5, 1, 62, 100).endOfTrack();
        // A declared length of 9999 is taken as far as the file goes, and the End of Track at 70
        // ms is still found.
        QTest::newRow("track length past the end of the file")
            << smf::join(smf::header(0, 1, 500),
                         smf::trackChunk(Track().noteOn(0, 0, 60, 100).endOfTrack(70), 9999))
            << q("0:90 3C 64") << 70ll;
        // The first chunk's length also covers the second chunk, yet the second track's note at 5
        // ms is still read.
        QTest::newRow("track length covering the next track")
            << smf::join(smf::header(1, 2, 500),
                         smf::trackChunk(
                             first, static_cast<std::uint32_t>(first.body().size() +
                                                               smf::trackChunk(swallowed).size())),
                         smf::trackChunk(swallowed))
            << q("0:90 3C 64 | 5:91 3E 64") << 5ll;

        // The header says one track; 200 are there, with an unknown chunk among them.
        Bytes many = smf::header(1, 1, 500);
        // Track i ends at 2i ticks, so the longest of the 200 ends at 398 ms, which is the
        // expected length.
        for (std::uint32_t i = 0; i < 200; ++i)
            many = smf::join(many, smf::trackChunk(Track().endOfTrack(2 * i)));
        // The unknown chunk is passed over. The final track has no End of Track; its note at 300
        // ms is kept but ends before 398.
        many = smf::join(many, smf::chunk("XFIH", {1, 2, 3}),
                         smf::trackChunk(Track().noteOn(300, 0, 60, 100)));
        QTest::newRow("more tracks than declared") << many << q("300:90 3C 64") << 398ll;

        // 29 bytes keep the 14-byte header, the 8-byte track header and the 4-byte note on, and
        // stop inside the note off. The song is then the note on alone, 0 ms long.
        QTest::newRow("last event cut short")
            << smf::truncated(
                   smf::file(0, 500, {Track().noteOn(0, 0, 60, 100).noteOff(100, 0, 60)}), 29)
            << q("0:90 3C 64") << 0ll;
        // As timidity reads them: 0x80 is velocity 0, 0xE4 velocity 100.
        QTest::newRow("data bytes lose their top bit")
            << smf::file(1, 500,
                         {Track()
                              .noteOn(0, 0, 60, 100)
                              .event(10, {0x90, 62, 0x80})
                              .event(10, {0x90, 0xC0, 0xE4}),
                          Track().noteOn(50, 1, 70, 100).endOfTrack(50)})
            << q("0:90 3C 64 | 10:90 3E 00 | 20:90 40 64 | 50:91 46 64") << 100ll;

        // Read on to End of Track; the bytes up to the next track chunk are passed over.
        const Track longer = Track().noteOn(0, 0, 60, 100).noteOff(100, 0, 60).endOfTrack(20);
        // The declared length of 5 ends inside the first track's events. The tracks still merge as
        // 0, 50 and 100 ms, and the length is 100 + 20.
        QTest::newRow("track length short of its events")
            << smf::join(smf::header(1, 2, 500), smf::trackChunk(longer, 5), Bytes{0x12, 0x34},
                         smf::trackChunk(Track().noteOn(50, 1, 70, 100).endOfTrack()))
            << q("0:90 3C 64 | 50:91 46 64 | 100:80 3C 40") << 120ll;
        // 128 bytes of filler before the file must be skipped without changing the result.
        QTest::newRow("MacBinary header") << smf::join(Bytes(128, 0x41), simpleFile())
                                          << q("0:C0 13 | 0:90 3C 64 | 100:80 3C 40") << 150ll;
    }

    void readsPlayableFiles() {
        QFETCH(Bytes, file);
        QFETCH(QString, events);
        QFETCH(qint64, lengthMs);

        // The reported length must equal the End of Track time in the copy.
        const auto song = read(file);
        QVERIFY(song);
        const Decoded decoded = decode(song->normalized);
        QCOMPARE(decoded.events, events);
        QCOMPARE(song->lengthMs, lengthMs);
        QCOMPARE(decoded.endMs, lengthMs);

        // A second read of the normalized copy must reproduce it byte for byte.
        const auto again = read(song->normalized);
        QVERIFY(again);
        QCOMPARE(again->lengthMs, lengthMs);
        QCOMPARE(again->normalized, song->normalized);
    }

    void refusesWhatIsNoMidiFile_data() {
        QTest::addColumn<Bytes>("file");
        const Bytes track = smf::trackChunk(Track().noteOn(0, 0, 60, 100).endOfTrack());
        QTest::newRow("empty") << Bytes{};
        QTest::newRow("no header") << track;
        // A RIFF/RMID wrapper holding only a LIST chunk, with no MIDI data inside.
        QTest::newRow("RIFF without data chunk")
            << smf::join(Bytes{'R', 'I', 'F', 'F'}, smf::le32(16), Bytes{'R', 'M', 'I', 'D'},
                         Bytes{'L', 'I', 'S', 'T'}, smf::le32(4), Bytes{'I', 'N', 'F', 'O'});
        // An MThd chunk whose body is 4 bytes instead of 6.
        QTest::newRow("header shorter than 6 bytes")
            << smf::join(smf::chunk("MThd", {0, 0, 0, 1}), track);
        // The 14-byte header cut to 12 bytes loses its division.
        QTest::newRow("header cut off") << smf::truncated(smf::header(0, 1, 480), 12);
        QTest::newRow("division 0") << smf::join(smf::header(0, 1, 0), track);
        // 25 frames of 0 ticks gives no time base.
        QTest::newRow("SMPTE without ticks")
            << smf::join(smf::header(0, 1, smf::smpte(25, 0)), track);
        // A valid header followed only by an unknown chunk, with no MTrk.
        QTest::newRow("no track chunk")
            << smf::join(smf::header(0, 1, 480), smf::chunk("XFIH", {1, 2}));
    }

    void refusesWhatIsNoMidiFile() {
        QFETCH(Bytes, file);
        QVERIFY(!read(file));
    }

    // Cutting a file anywhere after its first track header keeps the events before the cut.
    void everyCutKeepsTheEventsBeforeIt() {
        // The tempo at 240 ticks is 250 ms at the default tempo, and the bare {62, 90} uses
        // running status. At one second a quarter, 120 ticks is 250 ms (sysex at 500) and 480
        // ticks is 1000 ms (note offs at 1500, End of Track at 2500).
        const Bytes file = smf::file(0, 480,
                                     {Track()
                                          .program(0, 0, 10)
                                          .noteOn(0, 0, 60, 100)
                                          .tempo(240, 1'000'000)
                                          .event(0, {62, 90})
                                          .sysex(120, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
                                          .noteOff(480, 0, 60)
                                          .noteOff(0, 0, 62)
                                          .endOfTrack(480)});
        const QString whole = decode(read(file)->normalized).events;
        QCOMPARE(
            whole,
            QStringLiteral(
                "0:C0 0A | 0:90 3C 64 | 250:90 3E 5A | 500:F0 7E 7F 09 01 F7 | 1500:80 3C 40 | "
                "1500:80 3E 40"));
        QCOMPARE(read(file)->lengthMs, 2500ll);

        for (std::size_t n = 0; n < file.size(); ++n) {
            const auto song = read(smf::truncated(file, n));
            // 22 bytes is the file header plus the first track header. Shorter cuts are refused;
            // longer ones are read.
            QCOMPARE(song.has_value(), n >= 22);
            if (!song) continue;
            const QString events = decode(song->normalized).events;
            // The events of a cut file must be the start of the whole file's event list.
            QVERIFY2(whole.startsWith(events),
                     qPrintable(QStringLiteral("cut at %1: %2").arg(n).arg(events)));
        }
    }

    // The alarms we ship read, hold notes (status 9n) and last a few seconds to under a minute.
    void shippedAlarmsRead() {
        const QDir folder(QStringLiteral(DESKCLOCK_ALARMS_DIR));
        const QStringList names = folder.entryList({QStringLiteral("*.mid")}, QDir::Files);
        QVERIFY(names.size() >= 3);
        for (const QString& name : names) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            // The QByteArray is passed to readSong as a pointer-and-size pair without copying it
            // into Bytes.
            const auto song =
                midi::readSong({reinterpret_cast<const std::uint8_t*>(data.constData()),
                                static_cast<std::size_t>(data.size())});
            QVERIFY2(song, qPrintable(name));
            QVERIFY2(song->lengthMs >= 3'000 && song->lengthMs <= 45'000, qPrintable(name));
            // ":9" matches an event whose status starts with 9, a note on on any channel.
            QVERIFY2(decode(song->normalized).events.contains(QLatin1String(":9")),
                     qPrintable(name));
        }
    }
};

QTEST_GUILESS_MAIN(MidiSongTest)
#include "tst_midi_song.moc"
