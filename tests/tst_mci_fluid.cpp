// The command strings over the program's own device and real FluidSynth, playing into a WAV
// file, so no sound server or sound card is needed.

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

#include "mci_wav.h"
#include "platform/sound/fluid_backend.h"
#include "platform/sound/mci_device.h"
#include "platform/sound/mci_errors.h"
#include "support/offline_render.h"
#include "support/smf_writer.h"
#include "support/wav_output.h"

using smf::Bytes;
using smf::Track;

namespace {

// The SoundFont loaded by every device test and every offline render; initTestCase stops the run
// when it is absent, and the soundFontChoice rows use it as the fallback that works.
const char* const timGm = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Quarter notes of `noteTicks` on one channel, then the end of the track.
Track notes(int count, int noteTicks, int channel = 0, int program = 0, int velocity = 100) {
    // Notes follow each other with no gap. Each note on comes at delta 0 after the previous note
    // off, and each note off comes noteTicks later, so the notes span count × noteTicks ticks.
    Track t;
    t.program(0, channel, program);
    for (int i = 0; i < count; ++i) {
        // Keys cycle within 60..76 in steps of five: i = 0..4 give 60, 65, 70, 75 and 63 (20 % 17
        // = 3).
        const int key = 60 + (i * 5) % 17;
        t.noteOn(0, channel, key, velocity).noteOff(std::uint32_t(noteTicks), channel, key);
    }
    return t.endOfTrack();
}

// Format 0 at 120 bpm: `count` notes of 250 ms.
Bytes melody(int count, int program = 0) {
    // 500 000 µs per quarter is 120 bpm, so at 480 ticks per quarter a 240-tick note lasts 250 ms.
    // melody(8) is 2000 ms and melody(2) is 500 ms, the lengths the tests expect.
    Track t = Track().tempo(0, 500'000);
    // The note events go after the tempo event in a copy of t, giving the single track that format
    // 0 allows.
    return smf::file(0, 480, {Track(t).raw(notes(count, 240, 0, program).body())});
}

// Format 1: a tempo track going from 120 to 240 bpm after two quarters, and a note track of
// eight quarters: 2 x 500 ms + 6 x 250 ms.
Bytes tempoChange() {
    Track tempo;
    // The change at tick 960 comes after two quarters. The end delta of 2880 ends the tempo track
    // at tick 3840, where the note track's 8 × 480 ticks end too. Length: 960 ticks at 500 ms per
    // quarter give 1000 ms, and 2880 ticks at 250 ms per quarter give 1500 ms, 2500 ms in all.
    tempo.tempo(0, 500'000).tempo(960, 250'000).endOfTrack(2880);
    return smf::file(1, 480, {tempo, notes(8, 480)});
}

// A loud band chord held for two seconds: piano, strings, bass and drums at velocity 100.
Bytes bandChord() {
    Track t = Track().tempo(0, 500'000);
    // Channels 0, 1 and 2 get programs 0, 48 and 33; channel 9, the percussion channel, gets no
    // program change.
    const std::pair<int, int> parts[] = {{0, 0}, {1, 48}, {2, 33}};
    for (auto [channel, program] : parts) t.program(0, channel, program);
    // The four chord keys sound on channels 0 and 1 together, all at delta 0, so every note starts
    // at once.
    for (int key : {60, 64, 67, 72}) t.noteOn(0, 0, key, 100).noteOn(0, 1, key, 100);
    t.noteOn(0, 2, 36, 100);
    for (int key : {36, 38, 49}) t.noteOn(0, 9, key, 100);
    // Only the first note off carries the delay: 1920 ticks are four quarters, 2000 ms at 120 bpm.
    // The rest follow at delta 0, so all pitched notes stop together.
    t.noteOff(1920, 0, 60);
    for (int key : {64, 67, 72}) t.noteOff(0, 0, key);
    for (int key : {60, 64, 67, 72}) t.noteOff(0, 1, key);
    return smf::file(0, 480, {t.noteOff(0, 2, 36).endOfTrack()});
}

// Sixteen channels of loud chords at full channel volume, changing every bar.
Bytes denseChords() {
    Track t = Track().tempo(0, 500'000);
    for (int channel = 0; channel < 16; ++channel) {
        // Controller 7 is channel volume, and 127 is its maximum; it is set on all sixteen
        // channels, including channel 9.
        t.controller(0, channel, 7, 127);
        // Programs 0, 8, 16 … 120 spread the channels over different instruments; channel 9 is
        // left without one.
        if (channel != 9) t.program(0, channel, channel * 8);
    }
    for (int bar = 0; bar < 4; ++bar) {
        for (int channel = 0; channel < 16; ++channel) {
            // Each bar starts 64 notes at velocity 127: the chord 48/52/55/60 shifted up by the
            // bar number, so bar 3 plays 51/55/58/63.
            for (int key : {48, 52, 55, 60}) t.noteOn(0, channel, key + bar, 127);
        }
        // The first note off carries the bar's 1920 ticks (2000 ms). The loop below skips that
        // same note, channel 0 key 48 + bar, so it is not turned off twice. Four bars make 8 s.
        t.noteOff(1920, 0, 48 + bar);
        for (int channel = 0; channel < 16; ++channel) {
            for (int key : {48, 52, 55, 60}) {
                if (channel || key != 48) t.noteOff(0, channel, key + bar);
            }
        }
    }
    return smf::file(0, 480, {t.endOfTrack()});
}

// An organ chord held for ten seconds: it rings until something silences it.
Bytes organ() {
    Track t = Track().tempo(0, 500'000).program(0, 0, 19);
    for (int key : {48, 55, 60, 64}) t.noteOn(0, 0, key, 100);
    // 9600 ticks at 480 per quarter are 20 quarters, ten seconds at 120 bpm. stopSilencesAtOnce
    // stops it at 700 ms, long before its end.
    t.noteOff(9600, 0, 48);
    for (int key : {55, 60, 64}) t.noteOff(0, 0, key);
    return smf::file(0, 480, {t.endOfTrack()});
}

// Elapsed milliseconds as a fraction, used for timing bounds and log lines.
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// What the device said: its warnings, and how many debug lines came with them.
struct Said {
    // Guards both fields, so the log callback and the test can reach them from different threads.
    std::mutex mutex;
    QStringList warnings;
    int debugLines = 0;
};

// The program's device over FluidSynth with test options, and what it says.
struct Device {
    // said is declared before device, so it is constructed first and both log(said) calls capture
    // a live pointer. Declaring device first would hand them an unconstructed one. The backends
    // and the device each get a copy of the same log.
    explicit Device(sound::SynthOptions options)
        : said(std::make_shared<Said>()),
          device(sound::fluidBackends(options, log(said)), {}, log(said)) {}

    // Each returned callback holds its own share of said, so the record lives as long as any copy
    // of the log, even one kept past the Device. Only warnings keep their text; every other level
    // just bumps debugLines.
    static sound::Log log(std::shared_ptr<Said> said) {
        return [said](sound::LogLevel level, std::string_view message) {
            std::lock_guard lock(said->mutex);
            if (level == sound::LogLevel::warning)
                said->warnings << QString::fromUtf8(message.data(), qsizetype(message.size()));
            else
                ++said->debugLines;
        };
    }
    // Returns the device's code, 0 on success. The reply text is thrown away; status() is the way
    // to read one.
    std::int32_t send(const QByteArray& command) {
        char reply[32];
        return device.sendString(std::string_view(command.constData(), std::size_t(command.size())),
                                 reply);
    }
    std::int32_t open(const QString& path) {
        // The path goes in as UTF-8 with no quoting; awkwardNamesOpenTheRightFile relies on the
        // name being passed exactly like this.
        return send("open sequencer!" + path.toUtf8() + " alias midi");
    }
    // The reply of "status midi <what>", or -1 when it fails.
    qint64 status(const char* what) {
        char reply[32];
        const QByteArray command = QByteArray("status midi ") + what;
        // Any nonzero code, such as device not open, becomes -1, which no real length or position
        // can be. 32 characters hold any 64-bit decimal reply.
        if (device.sendString(command.toStdString(), reply) != 0) return -1;
        // toLongLong yields 0 for a reply that is not a number.
        return QByteArray(reply).toLongLong();
    }
    const sound::AsyncSequencer& sequencer() const { return device.sequencer(); }
    QStringList warnings() {
        // Returns a copy taken under the lock, so the list can be compared while the device keeps
        // logging.
        std::lock_guard lock(said->mutex);
        return said->warnings;
    }

    std::shared_ptr<Said> said;
    sound::MciDevice device;
};

}  // namespace

class MciFluidTest : public QObject {
    Q_OBJECT

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Any failure to create or fully write the file ends the whole test run through qFatal, rather
    // than failing one row. The returned path is what the open command uses.
    QString write(const QString& name, const Bytes& bytes) const {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) !=
                qint64(bytes.size())) {
            qFatal("cannot write %s", qPrintable(path(name)));
        }
        return f.fileName();
    }
    sound::SynthOptions fileOptions(const QString& wavName = QStringLiteral("out.wav")) const {
        sound::SynthOptions options;
        // The only driver is "file", routed to a WAV writer in the temporary folder, so nothing
        // touches a sound card or sound server. Tests that keep the default name all write
        // out.wav.
        options.drivers = {"file"};
        options.ownOutputs["file"] = sound_test::wavFileOutput(path(wavName).toStdString());
        options.soundFont = timGm;
        return options;
    }
    std::optional<mci_test::Wav> playToWav(const Bytes& song, const QString& wavName,
                                           int stopAfterMs);

    // One folder for the whole test object: files written by earlier rows and functions stay there
    // until the object is destroyed.
    QTemporaryDir dir_;

private slots:
    void initTestCase();
    // First, while nothing else has touched the memory figures.
    void lengthFollowsTempoMap_data();
    void lengthFollowsTempoMap();
    void playStopClose();
    void positionEndsAtLengthAndStays();
    void badFilesRefused_data();
    void badFilesRefused();
    void secondOpenRefusedAndReopenWorks();
    void awkwardNamesOpenTheRightFile_data();
    void awkwardNamesOpenTheRightFile();
    void soundFontChoice_data();
    void soundFontChoice();
    void noAudioOutput_data();
    void noAudioOutput();
    void loudButNotClipped_data();
    void loudButNotClipped();
    void offlineLevels_data();
    void offlineLevels();
    void shippedAlarmsEvenlyLoud();
    void stopSilencesAtOnce();
    void destructorInAnyState_data();
    void destructorInAnyState();
    void mciDeviceDestructorBeforeAnyOpen();
};

void MciFluidTest::initTestCase() {
    // A failure here stops the run before any test function.
    QVERIFY(dir_.isValid());
    QVERIFY2(QFile::exists(timGm), "timgm6mb-soundfont is not installed");
}

void MciFluidTest::lengthFollowsTempoMap_data() {
    QTest::addColumn<Bytes>("song");
    QTest::addColumn<qint64>("lengthMs");
    QTest::newRow("format 0, 120 bpm") << melody(8) << qint64(2000);
    QTest::newRow("format 1, tempo change") << tempoChange() << qint64(2500);
    // With no tempo event the default 120 bpm applies: 3 notes of 96 ticks at 96 ticks per quarter
    // are three quarters, 1500 ms.
    QTest::newRow("no tempo: 120 bpm") << smf::file(0, 96, {notes(3, 96)}) << qint64(1500);
}

void MciFluidTest::lengthFollowsTempoMap() {
    QFETCH(Bytes, song);
    QFETCH(qint64, lengthMs);
    Device device(fileOptions());
    QCOMPARE(device.open(write(QStringLiteral("song.mid"), song)), 0);
    // QTRY retries because the length appears only once the device has read the file, after open
    // has already returned 0.
    QTRY_COMPARE(device.status("length"), lengthMs);
    QCOMPARE(device.status("position"), qint64(0));
}

void MciFluidTest::playStopClose() {
    Device device(fileOptions());
    QCOMPARE(device.open(write(QStringLiteral("melody.mid"), melody(8))), 0);
    QCOMPARE(device.send("play midi"), 0);
    // Position moves only once the synthesizer produces output, which may take a while, hence the
    // 5 s wait.
    QTRY_VERIFY_WITH_TIMEOUT(device.status("position") > 0, 5000);

    QCOMPARE(device.send("stop midi"), 0);
    const qint64 stoppedAt = device.status("position");
    // The position must freeze at the stop, somewhere inside the 2000 ms melody.
    QVERIFY(stoppedAt > 0 && stoppedAt <= 2000);
    QTRY_VERIFY(device.sequencer().settled());  // the synthesizer stopped
    // Read again once the sequencer has settled, it must not have moved on.
    QCOMPARE(device.status("position"), stoppedAt);

    QCOMPARE(device.send("play midi"), 0);
    // Close is sent while playing. After it, status fails (-1) and play reports the device as not
    // open.
    QCOMPARE(device.send("close midi"), 0);
    QCOMPARE(device.status("position"), qint64(-1));
    QCOMPARE(device.send("play midi"), sound::mci::deviceNotOpen);
}

void MciFluidTest::positionEndsAtLengthAndStays() {
    Device device(fileOptions());
    QCOMPARE(device.open(write(QStringLiteral("short.mid"), melody(2))), 0);
    QCOMPARE(device.send("play midi"), 0);
    // melody(2) is 500 ms; the position must reach exactly its length.
    QTRY_COMPARE_WITH_TIMEOUT(device.status("position"), qint64(500), 5000);
    QTRY_VERIFY(device.sequencer().settled());  // no more looks at the output
    // After settling, and after a stop past the end, the position still reads the full length
    // rather than passing it or falling back.
    QCOMPARE(device.status("position"), qint64(500));
    QCOMPARE(device.send("stop midi"), 0);
    QCOMPARE(device.status("position"), qint64(500));
}

void MciFluidTest::badFilesRefused_data() {
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<int>("code");

    const auto file = [this](const char* name, const QByteArray& bytes) {
        return write(QString::fromLatin1(name), Bytes(bytes.begin(), bytes.end())).toUtf8();
    };
    // Random bytes from a fixed seed, so every run writes the same noise file.
    QByteArray noise(4096, 0);
    std::mt19937 random(7);
    for (char& c : noise) c = char(random());
    const Bytes good = melody(2);
    // good.mid (500 ms) is what badFilesRefused opens after each refusal, to show the device still
    // works.
    const QByteArray goodName = write(QStringLiteral("good.mid"), good).toUtf8();
    // A folder with a .mid name: the path exists but is no file, and it is expected to read as not
    // found.
    QDir(dir_.path()).mkdir(QStringLiteral("folder.mid"));
    QFile big(path(QStringLiteral("huge.mid")));
    // A file that starts with "MThd" and is padded to 17 << 20 bytes, 17 MiB; the resize fills the
    // rest with zeros.
    QVERIFY(big.open(QIODevice::WriteOnly) && big.write("MThd") == 4 && big.resize(17 << 20));

    using namespace sound::mci;
    QTest::newRow("missing") << path(QStringLiteral("missing.mid")).toUtf8() << fileNotFound;
    QTest::newRow("folder") << path(QStringLiteral("folder.mid")).toUtf8() << fileNotFound;
    QTest::newRow("no name") << QByteArray() << fileNotFound;
    // The bytes after the NUL make the name differ from good.mid. A reader that stopped at the NUL
    // would open good.mid, so not found is required.
    QTest::newRow("NUL inside the name") << goodName + QByteArray("\0.txt", 5) << fileNotFound;
    QTest::newRow("empty") << file("empty.mid", {}) << invalidFile;
    QTest::newRow("random bytes") << file("noise.mid", noise) << invalidFile;
    QTest::newRow("text") << file("text.mid", "wake up!\n") << invalidFile;
    QTest::newRow("header only") << file("header.mid", "MThd") << invalidFile;
    // The first 10 bytes of good.mid stop inside the 14-byte header chunk.
    QTest::newRow("truncated in the header")
        << file("cut.mid", QByteArray(reinterpret_cast<const char*>(good.data()), 10))
        << invalidFile;
    QTest::newRow("larger than any tune")
        << path(QStringLiteral("huge.mid")).toUtf8() << invalidFile;
    // chmod 0 cannot keep root from reading, so this row is added only for other users. An
    // unreadable file counts as not found.
    if (geteuid() != 0) {  // root reads anything
        const QByteArray locked =
            file("locked.mid", QByteArray::fromRawData(reinterpret_cast<const char*>(good.data()),
                                                       qsizetype(good.size())));
        ::chmod(locked.constData(), 0);
        QTest::newRow("unreadable") << locked << fileNotFound;
    }
}

void MciFluidTest::badFilesRefused() {
    QFETCH(QByteArray, element);
    QFETCH(int, code);
    Device device(fileOptions());
    // Refused once read, as the alarm's monitor finds: the piece then reads as not open.
    QCOMPARE(device.send("open sequencer!" + element + " alias midi"), 0);
    // The refusal shows up on the sequencer after reading, not in the open's code, which was 0.
    QTRY_VERIFY(device.sequencer().refused());
    QCOMPARE(device.sequencer().refusal(), code);
    QCOMPARE(device.status("length"), qint64(-1));
    QCOMPARE(device.send("play midi"), sound::mci::deviceNotOpen);
    // Exactly one warning per refused file.
    QCOMPARE(device.warnings().size(), 1);
    // The same device then opens good.mid, so a refusal leaves the alias free.
    QCOMPARE(device.open(path(QStringLiteral("good.mid"))), 0);
    QTRY_COMPARE(device.status("length"), qint64(500));
}

void MciFluidTest::secondOpenRefusedAndReopenWorks() {
    Device device(fileOptions());
    const QString first = write(QStringLiteral("first.mid"), melody(4));
    const QString second = write(QStringLiteral("second.mid"), melody(6));
    QCOMPARE(device.open(first), 0);
    QCOMPARE(device.send("play midi"), 0);
    // A second open while one is open fails with duplicateAlias, even for the same file. The first
    // piece stays in place: its 1000 ms length still reads.
    QCOMPARE(device.open(second), sound::mci::duplicateAlias);
    QCOMPARE(device.open(first), sound::mci::duplicateAlias);
    QTRY_COMPARE(device.status("length"), qint64(1000));
    QCOMPARE(device.send("close midi"), 0);
    // After close the alias is free again, and the new file's 1500 ms shows.
    QCOMPARE(device.open(second), 0);
    QTRY_COMPARE(device.status("length"), qint64(1500));
    QCOMPARE(device.send("play midi"), 0);
}

void MciFluidTest::awkwardNamesOpenTheRightFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("lengthMs");
    const QString names[] = {
        QStringLiteral("Für Elise.mid"),          QStringLiteral("  two  blanks  .mid"),
        QStringLiteral("\"quoted\".mid"),         QStringLiteral("it's 'single'.mid"),
        QStringLiteral("wake up alias midi.mid"), QStringLiteral("wake up alias midi"),
        QStringLiteral("日本語 ünïcödé.mid"),
    };
    // Lengths start at 750 ms and rise by 250 ms per name, so each row's length points to exactly
    // one file.
    int count = 3;
    for (const QString& name : names) {
        // A decoy for a reader that stops at the first " alias ".
        const qsizetype alias = name.indexOf(QStringLiteral(" alias "));
        // For both "wake up alias midi" names this writes "wake up", holding a 250 ms melody that
        // no row expects.
        if (alias > 0) write(name.left(alias), melody(1));
        write(name, melody(count));
        QTest::newRow(qPrintable(name)) << name << qint64(count++ * 250);
    }
}

void MciFluidTest::awkwardNamesOpenTheRightFile() {
    QFETCH(QString, name);
    QFETCH(qint64, lengthMs);
    Device device(fileOptions());
    // Blanks, quotes, non-ASCII letters and " alias midi" all go into the command unquoted.
    QCOMPARE(device.open(path(name)), 0);
    QTRY_COMPARE(device.status("length"), lengthMs);
}

void MciFluidTest::soundFontChoice_data() {
    QTest::addColumn<QString>("soundFont");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<bool>("sounds");
    // Never written, so it does not exist.
    const QString missing = path(QStringLiteral("missing.sf2"));
    // A MIDI file named .sf2: present, but not a SoundFont.
    const QString notASoundFont = write(QStringLiteral("not.sf2"), melody(1));
    // Empty soundFont and no fallback leave the choice to the backend's default, which is expected
    // to sound.
    QTest::newRow("FluidSynth's default") << QString() << QString() << true;
    QTest::newRow("missing: fallback") << missing << QString::fromLatin1(timGm) << true;
    QTest::newRow("not a SoundFont: fallback")
        << notASoundFont << QString::fromLatin1(timGm) << true;
    // Both choices are unusable, so nothing sounds.
    QTest::newRow("none at all") << missing << notASoundFont << false;
}

void MciFluidTest::soundFontChoice() {
    QFETCH(QString, soundFont);
    QFETCH(QString, fallback);
    QFETCH(bool, sounds);
    sound::SynthOptions options = fileOptions();
    options.soundFont = soundFont.toStdString();
    // An empty fallback leaves the option at its default value.
    if (!fallback.isEmpty()) options.fallbackSoundFont = fallback.toStdString();
    Device device(std::move(options));
    device.device.keepReady(true);
    QCOMPARE(device.open(write(QStringLiteral("song.mid"), melody(2))), 0);
    QCOMPARE(device.send("play midi"), 0);
    if (sounds) {
        QTRY_VERIFY(device.sequencer().sounding());
        // Sounding, with no warnings at all.
        QCOMPARE(device.warnings(), QStringList());
        return;
    }
    // Without a SoundFont the piece waits for one, and that is what is said, once.
    QTRY_COMPARE(device.status("length"), qint64(500));
    QVERIFY(device.sequencer().outputMissing());
    QCOMPARE(device.warnings(),
             QStringList(QStringLiteral("no SoundFont found: alarms stay silent; install "
                                        "timgm6mb-soundfont or fluid-soundfont-gm")));
}

void MciFluidTest::noAudioOutput_data() {
    QTest::addColumn<QStringList>("drivers");
    QTest::addColumn<bool>("sounds");
    QTest::newRow("no drivers") << QStringList() << false;
    QTest::newRow("unknown driver") << QStringList{"nosuch"} << false;
    // pulseaudio alone, with the test pointing PULSE_SERVER at a socket that does not exist.
    QTest::newRow("no sound server") << QStringList{"pulseaudio"} << false;
    QTest::newRow("every driver the program tries")
        << QStringList{"pulseaudio", "alsa", "jack", "oss"} << false;
    // The first two drivers fail in this setup and file succeeds, so the piece sounds.
    QTest::newRow("next driver taken") << QStringList{"nosuch", "pulseaudio", "file"} << true;
}

void MciFluidTest::noAudioOutput() {
    QFETCH(QStringList, drivers);
    QFETCH(bool, sounds);
    const QByteArray server = qgetenv("PULSE_SERVER");
    // The no-server folder is never created, so the socket cannot exist and pulseaudio finds no
    // server, whatever runs on the machine.
    qputenv("PULSE_SERVER", "unix:" + path(QStringLiteral("no-server/native")).toUtf8());
    // isNull tells an unset variable from an empty one, so the guard puts back exactly what was
    // there, even when a failed check returns early.
    const auto restore = qScopeGuard(
        [&] { server.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", server); });

    sound::SynthOptions options = fileOptions();
    options.drivers.clear();
    for (const QString& d : drivers) options.drivers.push_back(d.toStdString());
    Device device(std::move(options));
    device.device.keepReady(true);
    QCOMPARE(device.open(write(QStringLiteral("song.mid"), melody(2))), 0);
    QCOMPARE(device.send("play midi"), 0);
    if (sounds) {
        QTRY_VERIFY(device.sequencer().sounding());
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    // A single connection attempt is awaited, however many drivers it tries; the time it took is
    // logged.
    QTRY_COMPARE_WITH_TIMEOUT(device.sequencer().connectAttempts(), 1, 5000);
    qInfo("an attempt with drivers [%s] failed after %.1f ms", qPrintable(drivers.join(',')),
          msSince(start));
    QVERIFY(device.sequencer().outputMissing());
    // Length and position still answer; the position stays 0 since nothing played.
    QCOMPARE(device.status("length"), qint64(500));
    QCOMPARE(device.status("position"), qint64(0));
    // One line says what the alarm does; what the drivers said goes to the debug log.
    const QStringList warnings = device.warnings();
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].startsWith(QStringLiteral("no sound output (")), qPrintable(warnings[0]));
    // Driver messages land as debug lines; with an empty driver list there is nothing to report.
    if (!drivers.isEmpty()) QVERIFY(device.said->debugLines > 0);
}

std::optional<mci_test::Wav> MciFluidTest::playToWav(const Bytes& song, const QString& wavName,
                                                     int stopAfterMs) {
    // Each call writes its own WAV and a .mid named after it, in the shared temporary folder.
    Device device(fileOptions(wavName));
    if (device.open(write(wavName + QStringLiteral(".mid"), song)) != 0 ||
        device.send("play midi") != 0) {
        return std::nullopt;
    }
    // Gives up 10 s after the expected stop time, so a position that never climbs fails the row
    // instead of hanging it.
    QDeadlineTimer hangGuard(stopAfterMs + 10000);
    while (device.status("position") < stopAfterMs) {
        if (hangGuard.hasExpired()) return std::nullopt;
        // qWait keeps handling events between polls, which come 20 ms apart.
        QTest::qWait(20);
    }
    if (device.send("stop midi") != 0) return std::nullopt;
    // Long enough for the reverb to die away after the stop.
    QTest::qWait(1500);
    if (device.send("close midi") != 0) return std::nullopt;
    // The WAV is read only after close.
    return mci_test::readWav(path(wavName));
}

void MciFluidTest::loudButNotClipped_data() {
    QTest::addColumn<Bytes>("song");
    QTest::addColumn<int>("stopAfterMs");
    QTest::addColumn<double>("atLeastDb");
    // The piano melody may be much quieter than the band chord; both must stay below full scale.
    QTest::newRow("piano melody") << melody(8) << 2000 << -30.0;
    QTest::newRow("loud band chord") << bandChord() << 2000 << -6.0;
}

void MciFluidTest::loudButNotClipped() {
    QFETCH(Bytes, song);
    QFETCH(int, stopAfterMs);
    QFETCH(double, atLeastDb);
    const std::optional<mci_test::Wav> wav = playToWav(
        song, QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".wav", stopAfterMs);
    QVERIFY(wav);
    const double peak = wav->peakDb();
    qInfo("%s: peak %.1f dBFS at gain %.2f", QTest::currentDataTag(), peak,
          sound::SynthOptions{}.gain);
    QVERIFY2(peak >= atLeastDb, "too quiet for an alarm");
    // 20·log10(32767/32768) is about -0.00027 dB, the level of 32767 on a scale of 32768. The peak
    // must stay below it, so a sample reaching that value counts as clipped.
    QVERIFY2(peak < 20 * std::log10(32767.0 / 32768.0), "clipped");
}

// The alarm's own sound path (reader, FluidSynth, limiter) rendered as fast as it goes: a plain
// piano tune peaks near -3 dBFS, and nothing, however dense, reaches full scale.
void MciFluidTest::offlineLevels_data() {
    QTest::addColumn<Bytes>("song");
    QTest::addColumn<double>("lowestPeakDb");
    QTest::addColumn<double>("highestPeakDb");
    QTest::newRow("quiet piano melody") << melody(8) << -4.0 << -2.0;
    QTest::newRow("loud band chord") << bandChord() << -3.0 << -1.5;
    QTest::newRow("sixteen channels of loud chords") << denseChords() << -3.0 << -1.5;
}

void MciFluidTest::offlineLevels() {
    QFETCH(Bytes, song);
    QFETCH(double, lowestPeakDb);
    QFETCH(double, highestPeakDb);
    const std::optional<sound_test::Rendering> rendering = sound_test::renderOffline(song, timGm);
    QVERIFY(rendering);
    float peak = 0;
    // The peak is the largest absolute sample. An all-silent render gives log10(0), minus
    // infinity, which fails the lower bound.
    for (float v : rendering->samples) peak = std::max(peak, std::fabs(v));
    const double peakDb = 20 * std::log10(peak);
    qInfo("%s: peak %.2f dBFS", QTest::currentDataTag(), peakDb);
    QVERIFY(peakDb >= lowestPeakDb);
    // The 1e-4 dB slack lets a peak landing exactly on the upper bound pass despite rounding.
    QVERIFY(peakDb <= highestPeakDb + 1e-4);
}

// Every shipped alarm peaks between -3 and -1 dBFS, and their loudness over the first ten
// seconds lies within 3 dB.
void MciFluidTest::shippedAlarmsEvenlyLoud() {
    // DESKCLOCK_ALARMS_DIR is a macro given at build time, a string literal naming the folder of
    // shipped alarm files.
    const QDir folder(QStringLiteral(DESKCLOCK_ALARMS_DIR));
    const QStringList names = folder.entryList({QStringLiteral("*.mid")}, QDir::Files);
    // Fewer than three files would make the loudness spread prove little.
    QVERIFY(names.size() >= 3);
    // The start values lie outside any real RMS below 0 dBFS, so the first alarm sets both.
    double quietest = 0, loudest = -200;
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        const std::optional<sound_test::Rendering> rendering = sound_test::renderOffline(
            {reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())},
            timGm);
        QVERIFY(rendering);
        const std::vector<float>& s = rendering->samples;
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        // The window is 20 × sampleRate samples, or the whole render when it is shorter; at 44100
        // Hz that is 882 000 samples.
        const std::size_t first10s = std::min(s.size(), std::size_t(20 * rendering->sampleRate));
        double energy = 0;
        for (std::size_t i = 0; i < first10s; ++i) energy += double(s[i]) * s[i];
        const double peakDb = 20 * std::log10(peak);
        // 10·log10 of the mean square gives the RMS level in dBFS.
        const double rmsDb = 10 * std::log10(energy / double(first10s));
        qInfo("%s: peak %.2f dBFS, RMS over the first 10 s %.2f dBFS", qPrintable(name), peakDb,
              rmsDb);
        QVERIFY2(peakDb >= -3 && peakDb <= -1, qPrintable(name));
        quietest = std::min(quietest, rmsDb);
        loudest = std::max(loudest, rmsDb);
    }
    QVERIFY2(loudest - quietest <= 3, "the alarms differ in loudness");
}

void MciFluidTest::stopSilencesAtOnce() {
    // The organ chord is stopped at 700 ms of its ten seconds.
    const std::optional<mci_test::Wav> wav = playToWav(organ(), QStringLiteral("organ.wav"), 700);
    QVERIFY(wav);
    qInfo("organ: %.2f s written, peak %.1f dBFS, last 0.5 s %.1f dBFS", wav->seconds(),
          wav->peakDb(), wav->tailPeakDb(0.5));
    // 0.7 s of play plus the 1.5 s wait in playToWav. More than 1.5 s written shows the output
    // kept running after the stop.
    QVERIFY(wav->seconds() > 1.5);
    QVERIFY2(wav->peakDb() > -30, "nothing was heard");
    // The last half second falls in the wait after the stop, and must be below -60 dBFS although
    // the chord was held for ten seconds.
    QVERIFY2(wav->tailPeakDb(0.5) < -60, "still sounding after stop");
}

void MciFluidTest::destructorInAnyState_data() {
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<bool>("preload");
    // preload true means keepReady(true) is called before any command.
    QTest::newRow("never preloaded") << QByteArrayList{} << false;
    QTest::newRow("preload in flight") << QByteArrayList{} << true;
    // "open" is not sent as text; the test opens organ.mid through Device::open.
    QTest::newRow("open") << QByteArrayList{"open"} << true;
    QTest::newRow("open, never preloaded") << QByteArrayList{"open"} << false;
    QTest::newRow("playing") << QByteArrayList{"open", "play midi"} << true;
    QTest::newRow("stopped") << QByteArrayList{"open", "play midi", "stop midi"} << true;
    QTest::newRow("closed") << QByteArrayList{"open", "play midi", "close midi"} << true;
}

void MciFluidTest::destructorInAnyState() {
    QFETCH(QByteArrayList, commands);
    QFETCH(bool, preload);
    // organ() rings for ten seconds, so the playing row is destroyed mid-chord.
    const QString song = write(QStringLiteral("organ.mid"), organ());
    auto device = std::make_unique<Device>(fileOptions());
    if (preload) device->device.keepReady(true);
    for (const QByteArray& c : commands) {
        QCOMPARE(c == "open" ? device->open(song) : device->send(c), 0);
    }
    // Rows that play wait for the sequencer to settle before the destruction is timed.
    if (commands.contains("play midi")) QTRY_VERIFY(device->sequencer().settled());
    // Whatever state it is in, the device goes at once: a hang here would hold up the program's
    // end. The bound is far above the few milliseconds it takes.
    const auto start = std::chrono::steady_clock::now();
    // Destroys the Device, and with it its MciDevice, under the stopwatch.
    device.reset();
    QVERIFY2(msSince(start) < 3000, qPrintable(QString::number(msSince(start)) + " ms"));
}

void MciFluidTest::mciDeviceDestructorBeforeAnyOpen() {
    // The real device would reach for the machine's sound: only states without an open here.
    { sound::MciDevice never(sound::fluidBackends()); }
    {
        sound::MciDevice loading(sound::fluidBackends());
        loading.keepReady(true);
        // A second keepReady(true) while the first may still be loading.
        loading.keepReady(true);
    }
    sound::MciDevice device(sound::fluidBackends());
    // Seven marks and the literal's NUL fill the 8 bytes. Both failures below must leave them as
    // they were.
    char reply[8] = "#######";
    QCOMPARE(device.sendString("status midi length", reply), sound::mci::deviceNotOpen);
    QCOMPARE(device.sendString("bogus", reply), sound::mci::unrecognizedCommand);
    QCOMPARE(QByteArray(reply), QByteArray("#######"));
}

QTEST_GUILESS_MAIN(MciFluidTest)
#include "tst_mci_fluid.moc"
