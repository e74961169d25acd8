// The alarm folder as a hostile user could leave it: broken, huge and oddly named files among good
// alarms. The window runs over the real command strings and FluidSynth (its "file" driver, so no
// sound server is needed); nothing may crash, hang or change a byte of the folder.

#include <QCryptographicHash>
#include <QDirIterator>
#include <QtTest>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "platform/sound/fluid_backend.h"
#include "platform/sound/mci_errors.h"
#include "support/device_system.h"
#include "support/figures.h"
#include "support/form1_probe.h"
#include "support/smf_writer.h"
#include "support/wav_output.h"

using app::Form1Probe;
using smf::Bytes;
using smf::Track;

namespace {

// About 400 ms: five short notes.
Bytes goodAlarm(int program) {
    Track t = Track().tempo(0, 500'000).program(0, 0, program);
    for (int i = 0; i < 5; ++i) t.noteOn(0, 0, 60 + 2 * i, 90).noteOff(96, 0, 60 + 2 * i);
    return smf::file(0, 480, {t.endOfTrack()});
}

// 20 MB of valid note pairs, about ten milliseconds apart: hours of music.
Bytes hugeAlarm() {
    Bytes body;
    body.reserve(20u << 20);
    const Bytes pair{0x0A, 0x90, 0x3C, 0x50, 0x0A, 0x80, 0x3C, 0x40};
    while (body.size() + pair.size() < (20u << 20))
        body.insert(body.end(), pair.begin(), pair.end());
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    return smf::join(smf::header(0, 1, 480), smf::chunk("MTrk", body));
}

Bytes randomBytes(std::size_t n) {
    std::mt19937 random(20021);
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(random());
    return b;
}

bool write(const QString& path, const Bytes& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char*>(bytes.data()),
                                                   qint64(bytes.size())) == qint64(bytes.size());
}

// Every entry of the folder, links not followed: name → kind and content hash (or link target).
std::map<QString, QByteArray> snapshot(const QString& folder) {
    std::map<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString name = info.filePath().mid(folder.size());
        if (info.isSymLink()) {
            entries[name] = "link:" + info.symLinkTarget().toUtf8();
        } else if (info.isDir()) {
            entries[name] = "folder";
        } else {
            QFile f(info.filePath());
            f.open(QIODevice::ReadOnly);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(&f);
            entries[name] = "file:" + hash.result().toHex();
        }
    }
    return entries;
}

const QString longName = QString(196, QLatin1Char('n')) + QStringLiteral(".mid");

// The good alarms: odd names, valid short files.
const QStringList goodNames = {
    QStringLiteral("Good Morning  tune.mid"),
    QStringLiteral("say \"hi\" 'now'.mid"),
    QStringLiteral("line\nbreak.mid"),
    QStringLiteral("Für Elise.mid"),
    QStringLiteral("春.mid"),
    QStringLiteral("tune alias midi.mid"),
    longName,
    QStringLiteral("LOUD.MID"),
    QStringLiteral("a.mid"),
};

// The files of the folder that can't be played, and how their open is refused; every other file
// that is listed plays. Broken track lengths and a header that claims more tracks than there are
// still play what is there.
const std::map<QString, std::int32_t> refusedAs = {
    {QStringLiteral("empty.mid"), sound::mci::invalidFile},
    {QStringLiteral("random.mid"), sound::mci::invalidFile},
    {QStringLiteral("huge.mid"), sound::mci::invalidFile},  // larger than any alarm is
};

}  // namespace

class HostileFolderTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QTemporaryDir out_;
    QString folder_;
    std::map<QString, QByteArray> before_;
    QStringList expectedNames_;  // listed, in order

    sound::SynthOptions options() const {
        sound::SynthOptions o;
        o.drivers = {"file"};
        o.ownOutputs["file"] =
            sound_test::wavFileOutput(out_.filePath(QStringLiteral("out.wav")).toStdString());
        o.soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
        return o;
    }

    struct Window {
        DeviceSystem<sound::MciDevice> system;
        app::Form1 form{system};
        Form1Probe probe{form};
        Window(const QString& folder, sound::SynthOptions options)
            : system(sound::fluidBackends(std::move(options))) {
            system.folder = folder;
            form.Load();
            probe.Timer1()->setEnabled(false);
        }
        platform::ListBox* list() { return probe.control<platform::ListBox>("List1"); }
        // Writing ListIndex raises Click, as picking the entry does.
        void choose(int row) { list()->setListIndex(static_cast<std::int16_t>(row)); }
        const sound::AsyncSequencer& sound() const { return system.device.sequencer(); }
        // The open piece's outcome once its file is read: 0 when it sounds, else its refusal.
        std::int32_t outcome() const {
            if (!QTest::qWaitFor([this] { return sound().refused() || sound().sounding(); }))
                return -1;
            return sound().refusal();
        }
        bool deviceOpen() {
            char reply[32];
            return system.device.sendString("status midi length", reply) == 0;
        }
    };

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid() && out_.isValid());
        folder_ = dir_.path() + QLatin1Char('/');
        int program = 0;
        for (const QString& name : goodNames) QVERIFY(write(folder_ + name, goodAlarm(program++)));
        const Bytes good = goodAlarm(0);
        QVERIFY(write(folder_ + "empty.mid", {}));
        QVERIFY(write(folder_ + "random.mid", randomBytes(4096)));
        QVERIFY(write(folder_ + "truncated track.mid", smf::truncated(good, good.size() - 12)));
        QVERIFY(write(folder_ + "past end.mid",
                      smf::join(smf::header(0, 1, 480),
                                smf::trackChunk(Track().noteOn(0, 0, 60, 90).noteOff(96, 0, 60),
                                                0x7FFFFFF0))));
        QVERIFY(write(
            folder_ + "many tracks.mid",
            smf::join(
                smf::header(1, 0xFFFF, 480),
                smf::trackChunk(Track().noteOn(0, 0, 60, 90).noteOff(96, 0, 60).endOfTrack()))));
        QVERIFY(write(folder_ + "huge.mid", hugeAlarm()));
        QVERIFY(write(folder_ + ".mid", good));
        QVERIFY(write(folder_ + ".hidden.mid", good));
        QVERIFY(write(folder_ + "notes.txt", good));
        QVERIFY(QDir().mkpath(folder_ + "folder.mid"));
        QVERIFY(write(folder_ + "folder.mid/inside.mid", good));
        QVERIFY(QFile::link(folder_ + "nowhere.mid", folder_ + "gone.mid"));
        QVERIFY(QFile::link(folder_ + "a.mid", folder_ + "link to a.mid"));

        expectedNames_ = goodNames;
        expectedNames_ << "empty.mid"
                       << "random.mid"
                       << "truncated track.mid"
                       << "past end.mid"
                       << "many tracks.mid"
                       << "huge.mid"
                       << "link to a.mid";
        std::sort(expectedNames_.begin(), expectedNames_.end(),
                  [](const QString& a, const QString& b) {
                      return a.compare(b, Qt::CaseInsensitive) < 0;
                  });
        before_ = snapshot(folder_);
    }

    void listsOrdinaryMidFilesSortedIgnoringCase() {
        Window w(folder_, options());
        QStringList shown;
        for (int i = 0; i < w.list()->count(); ++i) shown << w.list()->item(i)->text();
        QStringList expected;
        for (const QString& name : expectedNames_) expected << name.chopped(4);
        QCOMPARE(shown, expected);
        QCOMPARE(w.probe.AlarmCount(), int(expectedNames_.size()));
    }

    // Every entry chosen and played: each file plays or is refused as the table says, and Stop
    // Alarm always leaves the device closed.
    void everyEntryPlaysOrIsRefused() {
        Window w(folder_, options());
        for (int row = 0; row < w.probe.AlarmCount(); ++row) {
            const QString name = expectedNames_[row];
            w.choose(row);
            w.probe.Command3_Click();
            const auto refused = refusedAs.find(name);
            const std::int32_t expected =
                refused == refusedAs.end() ? sound::mci::ok : refused->second;
            const std::int32_t outcome = w.outcome();
            qInfo("%-24s outcome %d, length %lld ms", qPrintable(name.left(24).replace('\n', ' ')),
                  outcome, qlonglong(w.sound().lengthMs()));
            QVERIFY2(outcome == expected, qPrintable(name));
            QVERIFY2(w.deviceOpen() == (expected == sound::mci::ok), qPrintable(name));
            if (expected == sound::mci::ok) QVERIFY(w.sound().lengthMs() > 0);
            w.probe.Command4_Click();
            QVERIFY(!w.deviceOpen());
        }
    }

    // The alarm's own advance walks the whole list: from each piece that plays, at its end, and
    // from each that can't be opened, at the next tick, to the next entry.
    void advanceWalksTheWholeList() {
        Window w(folder_, options());
        const int count = w.probe.AlarmCount();
        int row = 0;
        int advanced = 0;
        QStringList refused;
        w.choose(row);
        w.probe.Command3_Click();
        for (int step = 0; step < count; ++step) {
            const QString name = expectedNames_[row];
            const int next = (row + 1) % count;
            const std::int32_t outcome = w.outcome();
            QVERIFY2(outcome >= 0, qPrintable("no outcome for " + name));
            if (outcome == sound::mci::ok) {
                QVERIFY2(w.sound().lengthMs() < 5000, qPrintable(name));
                const QString before = w.probe.AlarmFile();
                const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                while (w.probe.AlarmFile() == before && std::chrono::steady_clock::now() < guard) {
                    w.probe.Timer1form1_Timer();
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                QVERIFY2(w.probe.AlarmFile() != before, qPrintable("stuck at " + name));
                QCOMPARE(w.list()->ListIndex(), next);
                QCOMPARE(w.probe.AlarmFile(), w.probe.AlarmPaths()[std::size_t(next)]);
                QCOMPARE(w.probe.AlarmPlaying(), -1);
                ++advanced;
            } else {
                // A piece refused once read counts as ended at the next tick.
                refused << name;
                w.probe.Timer1form1_Timer();
                QCOMPARE(w.list()->ListIndex(), next);
                QCOMPARE(w.probe.AlarmFile(), w.probe.AlarmPaths()[std::size_t(next)]);
            }
            row = next;
        }
        w.probe.Command4_Click();
        qInfo("advanced by itself from %d of %d entries; refused: %s", advanced, count,
              qPrintable(refused.join(QStringLiteral(", "))));
        QStringList expectedRefused;
        for (const auto& [name, result] : refusedAs) expectedRefused << name;
        refused.sort(Qt::CaseInsensitive);
        expectedRefused.sort(Qt::CaseInsensitive);
        QCOMPARE(refused, expectedRefused);
        QCOMPARE(advanced, count - int(refusedAs.size()));
    }

    void cleanupTestCase() {
        const auto after = snapshot(folder_);
        int changed = 0;
        for (const auto& [name, value] : before_) {
            const auto found = after.find(name);
            if (found == after.end() || found->second != value) ++changed;
        }
        changed += int(after.size()) - int(before_.size());
        qInfo("hostile folder: %zu entries, %d changed", before_.size(), changed);
        recordFigure("files_checked", qint64(before_.size()));
        recordFigure("files_changed", changed);
        recordFigure("inputs", qint64(expectedNames_.size()) * 2);
        QCOMPARE(changed, 0);
    }
};

QTEST_MAIN(HostileFolderTest)
#include "tst_hostile_folder.moc"
