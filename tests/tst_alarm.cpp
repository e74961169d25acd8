// The alarm: the list of MIDI files found at start-up, choosing one, Play and Stop Alarm, and the
// playback monitor that draws the progress bar and moves on to the next file at the end.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

#include "support/test_window.h"

namespace {

// The colour barWidth looks for as the progress bar.
const QColor kDarkBlue(0, 0, 125);

// The command the window sends to open a file; the path goes in as it is, without quotes, as the
// "blanks and quotes kept" row expects.
QString openCommand(const QString& path) {
    return QStringLiteral("open sequencer!") + path + QStringLiteral(" alias midi");
}

// The scan only needs the file to exist; its content is just the four-byte header tag, with any
// missing parent folders made first.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("MThd");
}

}  // namespace

class AlarmTest : public QObject {
    Q_OBJECT

    // Fresh for each test function: an empty folder, and the window over it, not yet loaded.
    std::optional<QTemporaryDir> dir;
    std::optional<TestWindow> w;
    // Read at load from Picture2's top-left pixel; barWidth and inkPixels measure against it.
    QColor paper;  // Picture2's

    // Starts the window beside the files the test has put in its folder, with the ticks left to
    // the test.
    void load() {
        // Timer1 is disabled, so each monitor pass happens only when the test calls tick().
        w->load(Ticks::fromTest);
        paper = progress()->image().pixelColor(0, 0);
    }
    platform::PictureBox* progress() { return w->picture("Picture2"); }
    QStringList entries() {
        QStringList texts;
        for (int i = 0; i < w->list()->count(); ++i) texts << w->list()->item(i)->text();
        return texts;
    }
    // A copy of the probe's path list as a QStringList so QCOMPARE can print both sides.
    QStringList paths() { return {w->probe.AlarmPaths().begin(), w->probe.AlarmPaths().end()}; }
    int barPixels() { return barWidth(progress()->image(), kDarkBlue, paper); }
    // A mark at the right end of Picture2, so that clearing shows.
    void scribble() { progress()->Line(platform::lineFilledBox, 1200, 0, 1380, 300, Qt::green); }
    // Clicks at the centre of the row on the list's viewport, so the list's own click handling
    // runs as it does for a user.
    void clickEntry(int row) {
        const QPoint at = w->list()->visualItemRect(w->list()->item(row)).center();
        QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, at);
    }
    // Canned replies the fake system gives to the two status queries, keyed by command text.
    void playbackReplies(const QByteArray& length, const QByteArray& position) {
        w->system.replies[QStringLiteral("status midi length")] = length;
        w->system.replies[QStringLiteral("status midi position")] = position;
    }

private slots:
    void init() {
        dir.emplace();
        w.emplace();
        w->system.folder = dir->path();
    }
    void cleanup() {
        w.reset();
        dir.reset();
    }

    // Only files ending ".mid" in any case are listed: not other extensions, hidden files, folders
    // named like one, or a link that leads nowhere; entries lose the extension and sort ignoring
    // case.
    void scanListsTheMidFilesSortedIgnoringCase() {
        for (const char* name : {"b.mid", "A.mid", "LOUD.MID", "c.Mid", "notes.txt", "x.midi",
                                 "tune.mid.bak", ".hidden.mid", "folder.mid/inside.mid"})
            touch(dir->filePath(name));
        // gone.mid is a link to a file that does not exist.
        QVERIFY(QFile::link(dir->filePath("nowhere.mid"), dir->filePath("gone.mid")));
        load();
        QCOMPARE(entries(), QStringList({"A", "b", "c", "LOUD"}));
        QCOMPARE(paths(), QStringList({dir->filePath("A.mid"), dir->filePath("b.mid"),
                                       dir->filePath("c.Mid"), dir->filePath("LOUD.MID")}));
        QCOMPARE(w->probe.AlarmCount(), 4);
        // Loading chooses nothing and sends no command.
        QCOMPARE(w->list()->ListIndex(), platform::ListBox::noEntry);
        QVERIFY(w->probe.AlarmFile().isEmpty());
        QVERIFY(w->system.sent.isEmpty());
    }

    // The user's own folder comes after the program's, by the same rules; one that doesn't exist
    // changes nothing (every other test has none).
    void scanAddsTheUsersOwnAlarms() {
        const QString own = dir->filePath("home/deskclock/alarms");
        for (const char* name : {"b.mid", "A.mid"}) touch(dir->filePath(name));
        for (const char* name : {"my own wake-up.mid", "a.mid", "notes.txt", ".hidden.mid"})
            touch(own + "/" + name);
        w->system.userFolder = own;
        load();
        // Each folder is sorted on its own and the user's comes second, so "a" follows "b" here.
        QCOMPARE(entries(), QStringList({"A", "b", "a", "my own wake-up"}));
        QCOMPARE(paths(), QStringList({dir->filePath("A.mid"), dir->filePath("b.mid"),
                                       own + "/a.mid", own + "/my own wake-up.mid"}));
        // Row 3 is the user's file, and Play opens it by its whole path.
        clickEntry(3);
        w->click("Command3");
        QCOMPARE(w->system.sent.first(), openCommand(own + "/my own wake-up.mid"));
    }

    // Rows build paths of a given byte length around 66 and 67 bytes; 春 takes three bytes in UTF-8
    // and ü two.
    void scanStoresEachPathWhole_data() {
        QTest::addColumn<int>("prefixBytes");  // of the folder and its separator; 0: the temp dir
        QTest::addColumn<QStringList>("names");
        QTest::newRow("short") << 0 << QStringList{"a.mid"};
        QTest::newRow("Latin letters") << 0 << QStringList{"Für Elise.mid"};
        QTest::newRow("CJK letter") << 0 << QStringList{"春.mid"};
        QTest::newRow("66 bytes") << 61 << QStringList{"a.mid"};
        QTest::newRow("67 bytes") << 62 << QStringList{"a.mid"};
        QTest::newRow("66 bytes, CJK") << 59 << QStringList{"春.mid"};
        QTest::newRow("67 bytes, CJK") << 60 << QStringList{"春.mid"};
        QTest::newRow("deep folder") << 200 << QStringList{"Für Elise.mid"};
        // Paths of 66, 45, 63 and 67 bytes, the first with three-byte letters.
        QTest::newRow("mixed lengths in one folder")
            << 40
            << QStringList{"b春春春春春春春.mid", "c.mid", "d" + QString(18, 'x') + ".mid",
                           "e" + QString(22, 'x') + ".mid"};
    }
    void scanStoresEachPathWhole() {
        QFETCH(int, prefixBytes);
        QFETCH(QStringList, names);
        QString folder = dir->path();
        if (prefixBytes > 0) {
            // Two separators are counted, one before the padding and one before the name: a
            // 20-byte folder with prefixBytes 61 gets 39 'p's, since 20 + 1 + 39 + 1 = 61.
            const qsizetype pad = prefixBytes - folder.toUtf8().size() - 2;
            if (pad < 1) QSKIP("temporary folder path too long");
            folder += QLatin1Char('/') + QString(pad, QLatin1Char('p'));
        }
        QStringList wantedPaths;
        QStringList wantedEntries;
        for (const QString& name : names) {
            wantedPaths << folder + QLatin1Char('/') + name;
            // chopped(4) drops ".mid", as the list shows names.
            wantedEntries << name.chopped(4);
            touch(wantedPaths.last());
        }
        // Checks the padding arithmetic before blaming the window for a wrong path.
        if (prefixBytes > 0)
            QCOMPARE(int(wantedPaths.first().toUtf8().size() - names.first().toUtf8().size()),
                     prefixBytes);
        w->system.folder = folder;
        load();
        QCOMPARE(entries(), wantedEntries);
        QCOMPARE(paths(), wantedPaths);
        QCOMPARE(w->probe.AlarmCount(), int(names.size()));
    }

    void choosingAnEntrySetsTheAlarmFile() {
        for (const char* name : {"a.mid", "b.mid", "c.mid"}) touch(dir->filePath(name));
        load();
        // A point 3 pixels above the viewport's bottom, below the three rows, where itemAt finds
        // no entry.
        const QPoint below(10, w->list()->viewport()->height() - 3);
        QVERIFY(!w->list()->itemAt(below));
        QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(w->list()->ListIndex(), platform::ListBox::noEntry);
        QVERIFY(w->probe.AlarmFile().isEmpty());
        clickEntry(1);
        QCOMPARE(w->list()->ListIndex(), std::int16_t(1));
        QCOMPARE(w->probe.AlarmFile(), dir->filePath("b.mid"));
        // Clicking the chosen entry again keeps the same file.
        clickEntry(1);
        QCOMPARE(w->probe.AlarmFile(), dir->filePath("b.mid"));
        clickEntry(2);
        QCOMPARE(w->probe.AlarmFile(), dir->filePath("c.mid"));
        // A click event with the selection gone leaves the choice as it was.
        w->list()->setListIndex(platform::ListBox::noEntry);
        QCOMPARE(w->probe.AlarmFile(), dir->filePath("c.mid"));
        QVERIFY(w->system.sent.isEmpty());
    }

    // Each row: the button and how often it is clicked, whether an alarm plays before, the count
    // and the file set into the probe, the commands expected, the message box text, and whether
    // Picture2 ends cleared.
    void playAndStopAlarm_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("alarmCount");
        QTest::addColumn<QString>("alarmFile");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("cleared");  // Picture2
        const QString file = QStringLiteral("/alarms/a.mid");
        const QStringList stop{"stop midi", "close midi"};
        const QStringList play{openCommand(file), "play midi"};
        QTest::newRow("play") << "Command3" << 1 << false << 2 << file << play << "" << false;
        QTest::newRow("play, no alarm files")
            << "Command3" << 1 << false << 0 << "" << QStringList()
            << "There are no MIDI files in the Application folder" << false;
        QTest::newRow("play, none chosen") << "Command3" << 1 << false << 2 << "" << QStringList()
                                           << "An Alarm has not been selected" << false;
        // Play while playing stops and closes the current piece first, then opens again and clears
        // the bar.
        QTest::newRow("play while playing")
            << "Command3" << 1 << true << 2 << file << stop + play << "" << true;
        QTest::newRow("play while playing, none chosen")
            << "Command3" << 1 << true << 2 << "" << stop << "An Alarm has not been selected"
            << true;
        // The second click finds the first piece playing, so it stops it before playing again.
        QTest::newRow("play twice")
            << "Command3" << 2 << false << 2 << file << play + stop + play << "" << true;
        QTest::newRow("blanks and quotes kept")
            << "Command3" << 1 << false << 1 << "/my alarms/it's \"loud\".mid"
            << QStringList{"open sequencer!/my alarms/it's \"loud\".mid alias midi", "play midi"}
            << "" << false;
        QTest::newRow("letters beyond ASCII")
            << "Command3" << 1 << false << 1 << "/alarms/Für Elise 春.mid"
            << QStringList{"open sequencer!/alarms/Für Elise 春.mid alias midi", "play midi"} << ""
            << false;
        QTest::newRow("stop") << "Command4" << 1 << true << 2 << file << stop << "" << true;
        // The second Stop finds nothing playing and sends nothing more.
        QTest::newRow("stop twice") << "Command4" << 2 << true << 2 << file << stop << "" << true;
        QTest::newRow("stop, nothing playing")
            << "Command4" << 1 << false << 2 << file << QStringList() << "" << false;
    }
    void playAndStopAlarm() {
        QFETCH(QString, button);
        QFETCH(int, clicks);
        QFETCH(bool, playing);
        QFETCH(int, alarmCount);
        QFETCH(QString, alarmFile);
        QFETCH(QStringList, sent);
        QFETCH(QString, message);
        QFETCH(bool, cleared);
        load();
        // The probe hands out the window's state by reference, so the test sets count, paths and
        // chosen file directly instead of scanning.
        w->probe.AlarmCount() = alarmCount;
        // All alarmCount paths hold the same file.
        w->probe.AlarmPaths().assign(alarmCount, alarmFile);
        w->probe.AlarmFile() = alarmFile;
        w->probe.AlarmPlaying() = playing ? app::flagTrue : app::flagFalse;
        scribble();
        const QImage before = progress()->image();
        for (int i = 0; i < clicks; ++i) w->click(qPrintable(button));
        QCOMPARE(w->system.sent, sent);
        QCOMPARE(w->system.messages, message.isEmpty() ? QStringList() : QStringList{message});
        // Each message box must be owned by the form, so it shows above the window.
        for (QWidget* owner : w->system.boxOwners) QCOMPARE(owner, &w->form);  // above the window
        // The alarm counts as playing exactly when the last command sent was "play midi".
        const bool nowPlaying = sent.endsWith(QStringLiteral("play midi"));
        QCOMPARE(w->probe.AlarmPlaying(), nowPlaying ? app::flagTrue : app::flagFalse);
        // A cleared well has no bar at all; otherwise the picture must be untouched, scribble
        // included.
        if (cleared)
            QCOMPARE(barPixels(), 0);
        else
            QCOMPARE(progress()->image(), before);
    }

    void monitorIsIdleWhileNothingPlays() {
        touch(dir->filePath("a.mid"));
        load();
        // Replies that would count as ended, yet with nothing playing the tick sends no query.
        playbackReplies("1000", "1000");
        // A chosen file without Play: still nothing to monitor.
        w->probe.AlarmFile() = w->probe.AlarmPaths()[0];
        scribble();
        const QImage before = progress()->image();
        w->tick();
        QVERIFY(w->system.sent.isEmpty());
        QCOMPARE(progress()->image(), before);
        QCOMPARE(w->list()->ListIndex(), platform::ListBox::noEntry);
    }

    // While no sound output can be had, the well says so in place of the bar; once the piece
    // sounds, the bar takes its place.
    void monitorSaysWhenNoSoundCanBeHad() {
        touch(dir->filePath("a.mid"));
        load();
        clickEntry(0);
        w->click("Command3");
        playbackReplies("10000", "0");
        // The fake system reports that no sound output can be had.
        w->system.soundMissing = true;
        w->tick();
        // The well must hold text, more than 40 pixels unlike the paper, and no bar.
        QVERIFY2(inkPixels(progress()->image(), paper) > 40, "the well says nothing");
        QCOMPARE(barPixels(), -1);
        QCOMPARE(w->probe.AlarmFile(), dir->filePath("a.mid"));  // it waits on its piece
        w->system.soundMissing = false;
        playbackReplies("10000", "5000");
        w->tick();
        QCOMPARE(barPixels(), 46);  // half of 1380 twips
    }

    void monitorDrawsHowFarThePieceHasPlayed_data() {
        QTest::addColumn<QByteArray>("length");
        QTest::addColumn<QByteArray>("position");
        QTest::addColumn<int>("bar");  // pixels; -1: nothing drawn
        QTest::newRow("length zero") << QByteArray("0") << QByteArray("0") << -1;
        QTest::newRow("length not a number") << QByteArray("n/a") << QByteArray("5") << -1;
        QTest::newRow("no length") << QByteArray() << QByteArray("5") << -1;
        QTest::newRow("at the start") << QByteArray("1000") << QByteArray("0") << 0;
        QTest::newRow("position not a number") << QByteArray("1000") << QByteArray("x") << 0;
        QTest::newRow("half way") << QByteArray("1000") << QByteArray("500") << 46;
        // "500" over "12345" leaves "500\0" then "5" behind it: 500/12345 of 1380 twips.
        QTest::newRow("shorter position reply") << QByteArray("12345") << QByteArray("500") << 4;
        // The whole inside of the well: 1380 twips less its border, two pixels on either side.
        QTest::newRow("past the length") << QByteArray("1000") << QByteArray("1500") << 88;
    }
    // Plays the first of two files, then runs one tick with the given replies.
    void monitorDrawsHowFarThePieceHasPlayed() {
        QFETCH(QByteArray, length);
        QFETCH(QByteArray, position);
        QFETCH(int, bar);
        for (const char* name : {"a.mid", "b.mid"}) touch(dir->filePath(name));
        load();
        clickEntry(0);
        w->click("Command3");
        playbackReplies(length, position);
        scribble();
        const QImage before = progress()->image();
        // Cleared so that only the tick's own commands are compared.
        w->system.sent.clear();
        w->tick();
        // When the length is unusable, the position is never asked for and the picture stays as it
        // was.
        if (bar < 0) {
            QCOMPARE(w->system.sent, QStringList{"status midi length"});
            QCOMPARE(progress()->image(), before);
        } else {
            QCOMPARE(w->system.sent, QStringList({"status midi length", "status midi position"}));
            QCOMPARE(barPixels(), bar);
        }
        // A piece that has not ended leaves the choice and the playing state alone.
        QCOMPARE(w->list()->ListIndex(), std::int16_t(0));
        QCOMPARE(w->probe.AlarmFile(), dir->filePath("a.mid"));
        QCOMPARE(w->probe.AlarmPlaying(), app::flagTrue);
    }

    // Each row: how many files, which row is chosen, which are deleted after Play, and the index
    // expected to play next.
    void monitorMovesToTheNextFileAtTheEnd_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QList<int>>("deleted");
        QTest::addColumn<int>("next");
        QTest::newRow("skips deleted files") << 4 << 0 << QList<int>{1, 2} << 3;
        QTest::newRow("last wraps to first") << 4 << 3 << QList<int>{} << 0;
        QTest::newRow("wraps past deleted files") << 4 << 2 << QList<int>{3, 0} << 1;
        QTest::newRow("one entry plays itself") << 1 << 0 << QList<int>{} << 0;
        // With every file gone the chosen row 1 is opened again.
        QTest::newRow("no file left") << 3 << 1 << QList<int>{0, 1, 2} << 1;
        QTest::newRow("nothing selected")
            << 3 << int(platform::ListBox::noEntry) << QList<int>{} << 0;
    }
    void monitorMovesToTheNextFileAtTheEnd() {
        QFETCH(int, count);
        QFETCH(int, selected);
        QFETCH(QList<int>, deleted);
        QFETCH(int, next);
        // Files are named a.mid, b.mid and so on, so index i holds letter 'a' + i.
        for (int i = 0; i < count; ++i) touch(dir->filePath(QString(QChar('a' + i)) + ".mid"));
        load();
        if (selected != platform::ListBox::noEntry)
            clickEntry(selected);
        else
            w->probe.AlarmFile() = w->probe.AlarmPaths()[0];
        w->click("Command3");
        QCOMPARE(w->probe.AlarmPlaying(), app::flagTrue);
        // Deleted only after Play, so the current piece itself opened.
        for (int i : deleted) QVERIFY(QFile::remove(w->probe.AlarmPaths()[i]));
        // A position equal to the length counts as the end.
        playbackReplies("2000", "2000");
        scribble();
        w->system.sent.clear();
        w->tick();
        const QString path = dir->filePath(QString(QChar('a' + next)) + ".mid");
        // At the end: both queries, stop and close, then open and play the next file.
        QCOMPARE(w->system.sent,
                 QStringList({"status midi length", "status midi position", "stop midi",
                              "close midi", openCommand(path), "play midi"}));
        QCOMPARE(w->list()->ListIndex(), std::int16_t(next));
        QCOMPARE(w->probe.AlarmFile(), path);
        QCOMPARE(w->probe.AlarmPlaying(), app::flagTrue);
        // The bar is cleared to zero for the new piece, scribble gone.
        QCOMPARE(barPixels(), 0);
        QVERIFY(w->system.messages.isEmpty());
    }

    // The device answers an open at once and reads the file later; a file it then refuses
    // (missing, not MIDI) leaves nothing open, so the length can't be asked for: counted as
    // ended, the alarm moves on at the next tick instead of falling silent for good. An open
    // piece whose length is still 0 (its file not yet read) is waited for.
    void refusedPieceCountsAsEnded_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("nothing open: moves on") << true;
        QTest::newRow("open, length 0: waits") << false;
    }
    void refusedPieceCountsAsEnded() {
        QFETCH(bool, refused);
        for (const char* name : {"a.mid", "b.mid"}) touch(dir->filePath(name));
        load();
        clickEntry(0);
        w->click("Command3");
        playbackReplies("0", "0");
        // The fake system refuses the length query, as the device does with nothing open.
        if (refused) w->system.refused << "status midi length";
        scribble();
        w->system.sent.clear();
        w->tick();
        if (refused) {
            QCOMPARE(w->system.sent,
                     QStringList({"status midi length", "stop midi", "close midi",
                                  openCommand(dir->filePath("b.mid")), "play midi"}));
            QCOMPARE(w->list()->ListIndex(), std::int16_t(1));
            QCOMPARE(barPixels(), 0);
        } else {
            QCOMPARE(w->system.sent, QStringList({"status midi length"}));
            QCOMPARE(w->list()->ListIndex(), std::int16_t(0));
            QCOMPARE(barPixels(), -1);  // the scribble is still there
        }
        QCOMPARE(w->probe.AlarmPlaying(), app::flagTrue);
    }
};

// QTEST_MAIN creates the application object and runs every private slot, with init() before and
// cleanup() after each.
QTEST_MAIN(AlarmTest)
#include "tst_alarm.moc"
