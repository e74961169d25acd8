// Real-world MIDI files break the format in many ways that common players put up with. For each
// way, a small file is played through the program's reader, FluidSynth and the limiter, and by
// timidity with the same SoundFont: the same notes must start at the same times.

#include <QtTest>

#include <optional>

#include "mci_wav.h"
#include "support/midi_defects.h"
#include "support/offline_render.h"
#include "support/onsets.h"

using smf::Bytes;
using smf::Track;

Q_DECLARE_METATYPE(midi_defects::Reference)

namespace {

const char* const timGm = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Renderings of the same notes by the two synthesizers correlate at 0.75 to 0.85; the tune with
// its notes moved correlates at 0.14, with half of its notes missing at 0.53.
constexpr double kSameNotes = 0.65;

std::vector<double> envelope(const sound_test::Rendering& r) {
    return onsets::envelope(r.samples, 2, r.sampleRate);
}

}  // namespace

class MidiDifferentialTest : public QObject {
    Q_OBJECT

private:
    // timidity's onset envelope of the file, or nothing when it could not play it.
    std::optional<std::vector<double>> timidity(const Bytes& file) {
        const QString midi = dir_.filePath(QStringLiteral("in.mid"));
        const QString wav = dir_.filePath(QStringLiteral("out.wav"));
        QFile out(midi);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(file.data()), qint64(file.size())) !=
                qint64(file.size())) {
            return std::nullopt;
        }
        out.close();
        QFile::remove(wav);
        QProcess player;
        player.setProcessChannelMode(QProcess::MergedChannels);
        player.start(QStringLiteral("timidity"),
                     {QStringLiteral("-c"), dir_.filePath(QStringLiteral("timidity.cfg")),
                      QStringLiteral("-Ow"), QStringLiteral("-s"), QStringLiteral("44100"),
                      QStringLiteral("-o"), wav, midi});
        if (!player.waitForFinished(60000) || player.exitCode() != 0) return std::nullopt;
        const std::optional<mci_test::Wav> heard = mci_test::readWav(wav);
        if (!heard || heard->samples.empty()) return std::nullopt;
        return onsets::envelope(heard->samples, heard->channels, heard->rate);
    }

    QTemporaryDir dir_;

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY2(QFile::exists(timGm), "timgm6mb-soundfont is not installed");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("timidity")).isEmpty(),
                 "timidity is not installed (scripts/setup.sh installs it)");
        QFile config(dir_.filePath(QStringLiteral("timidity.cfg")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QByteArray("soundfont ") + timGm + "\n");
    }

    void playsTheNotesTimidityHears_data() {
        QTest::addColumn<Bytes>("file");
        QTest::addColumn<Bytes>("reference");
        for (const midi_defects::Defect& d : midi_defects::all()) {
            QTest::newRow(d.name.c_str())
                << d.file
                << (d.reference == midi_defects::Reference::brokenFile ? d.file : d.intended);
        }
    }

    void playsTheNotesTimidityHears() {
        QFETCH(Bytes, file);
        QFETCH(Bytes, reference);
        const std::optional<sound_test::Rendering> ours = sound_test::renderOffline(file, timGm);
        QVERIFY2(ours, "the program refuses the file");
        const auto heard = timidity(reference);
        QVERIFY2(heard, "timidity could not play the reference");
        const double correlation = onsets::correlation(envelope(*ours), *heard);
        qInfo("%s: onsets correlate at %.2f", QTest::currentDataTag(), correlation);
        QVERIFY2(correlation >= kSameNotes, "other notes, or the same notes at other times");
    }

    // The measure itself: the tune with its notes moved, or with half of them missing, is told
    // apart from the tune.
    void otherNotesDoNotCorrelate_data() {
        using namespace midi_defects;
        QTest::addColumn<Bytes>("file");
        Track moved = Track().program(0, 0, 0);
        int at = 0;
        const int starts[] = {0, 480, 600, 720, 1080, 1200, 1680, 1920};
        for (int i = 0; i < 8; ++i) {
            moved.noteOn(std::uint32_t(starts[i] - at), 0, kKeys[i], 100)
                .noteOff(kNoteTicks, 0, kKeys[i]);
            at = starts[i] + kNoteTicks;
        }
        QTest::newRow("notes moved")
            << smf::file(1, 480, {tempoTrack().endOfTrack(), moved.endOfTrack(240)});
        QTest::newRow("half of the notes missing") << smf::file(
            1, 480,
            {tempoTrack().endOfTrack(), tune(Track().program(0, 0, 0), 0, 4).endOfTrack(1200)});
    }

    void otherNotesDoNotCorrelate() {
        QFETCH(Bytes, file);
        const std::optional<sound_test::Rendering> ours = sound_test::renderOffline(file, timGm);
        QVERIFY(ours);
        const auto heard = timidity(midi_defects::intendedFile());
        QVERIFY(heard);
        const double correlation = onsets::correlation(envelope(*ours), *heard);
        qInfo("%s: onsets correlate at %.2f", QTest::currentDataTag(), correlation);
        QVERIFY(correlation < kSameNotes);
    }
};

QTEST_GUILESS_MAIN(MidiDifferentialTest)
#include "tst_midi_differential.moc"
