// The command strings and their replies over a fake sequencer, and the position clock.

#include <QtTest>

#include <chrono>
#include <string>
#include <vector>

#include "platform/sound/command_interpreter.h"
#include "platform/sound/mci_errors.h"
#include "platform/sound/sequencer.h"
#include "support/play_clock.h"

namespace {

// Records what the interpreter asks of it.
class FakeSequencer final : public sound::Sequencer {
public:
    // Records the path and answers with openResult, so a test can make open fail.
    std::int32_t open(std::string_view path) override {
        calls.push_back("open:" + std::string(path));
        return openResult;
    }
    std::int32_t play() override {
        calls.push_back("play");
        return sound::mci::ok;
    }
    void stop() override { calls.push_back("stop"); }
    void close() override { calls.push_back("close"); }
    // Replies must carry these fixed values, 123456 and 42, as text.
    std::int64_t lengthMs() const override { return length; }
    std::int64_t positionMs() const override { return position; }
    // Setting refusedLater models a file found bad after open had returned ok.
    bool refused() const override { return refusedLater; }

    // Every request in order; open is recorded with its path.
    std::vector<std::string> calls;
    std::int32_t openResult = sound::mci::ok;
    std::int64_t length = 123456;
    std::int64_t position = 42;
    bool refusedLater = false;
};

// Joins the calls with '|', e.g. "open:bad.mid|open:good.mid". No calls gives an empty array,
// which compares equal to the null QByteArray() in the rows.
QByteArray callsText(const FakeSequencer& s) {
    QByteArrayList parts;
    for (const std::string& c : s.calls) parts << QByteArray::fromStdString(c);
    return parts.join('|');
}

// The command's length is passed explicitly, so an embedded NUL, as in "play midi\0", reaches the
// interpreter instead of ending the string. The reply span covers the whole buffer.
std::int32_t run(sound::CommandInterpreter& mci, const QByteArray& command, QByteArray& reply) {
    return mci.execute(std::string_view(command.constData(), std::size_t(command.size())),
                       std::span<char>(reply.data(), std::size_t(reply.size())));
}

}  // namespace

class MciInterpreterTest : public QObject {
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
    void replyBuffer_data();
    void replyBuffer();
    void fileNameReachesSequencerWhole_data();
    void fileNameReachesSequencerWhole();
    void failedOpenLeavesNothingOpen();
    void fileRefusedAfterOpenReadsAsNotOpen_data();
    void fileRefusedAfterOpenReadsAsNotOpen();
    void clock_data();
    void clock();
};

void MciInterpreterTest::commands_data() {
    QTest::addColumn<bool>("openBefore");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("calls");
    QTest::addColumn<QByteArray>("reply");  // "-" when the buffer must stay untouched
    QTest::addColumn<bool>("openAfter");

    using namespace sound::mci;
    // The six strings.
    QTest::newRow("open") << false << QByteArray("open sequencer!/a/b.mid alias midi") << ok
                          << QByteArray("open:/a/b.mid") << QByteArray("") << true;
    QTest::newRow("play") << true << QByteArray("play midi") << ok << QByteArray("play")
                          << QByteArray("") << true;
    QTest::newRow("stop") << true << QByteArray("stop midi") << ok << QByteArray("stop")
                          << QByteArray("") << true;
    QTest::newRow("close") << true << QByteArray("close midi") << ok << QByteArray("close")
                           << QByteArray("") << false;
    // Status commands call nothing on the sequencer; their replies are the fake's values in
    // decimal.
    QTest::newRow("length") << true << QByteArray("status midi length") << ok << QByteArray()
                            << QByteArray("123456") << true;
    QTest::newRow("position") << true << QByteArray("status midi position") << ok << QByteArray()
                              << QByteArray("42") << true;

    // The right words in the wrong state.
    QTest::newRow("open twice") << true << QByteArray("open sequencer!b.mid alias midi")
                                << duplicateAlias << QByteArray() << QByteArray("-") << true;
    // While closed, each of these five commands fails with deviceNotOpen, calls nothing and leaves
    // the buffer as it was.
    for (const char* c :
         {"play midi", "stop midi", "close midi", "status midi length", "status midi position"}) {
        QTest::addRow("%s while closed", c)
            << false << QByteArray(c) << deviceNotOpen << QByteArray() << QByteArray("-") << false;
    }

    // Anything else, whatever the state.
    const QByteArray refused[] = {
        "",
        "play",
        "midi",
        "play midi ",
        " play midi",
        "play  midi",
        "PLAY MIDI",
        "Play midi",
        "play midi\t",
        QByteArray("play midi\0", 10),
        "play midi from 0",
        "play midi notify",
        "play midi wait",
        "play other",
        "pause midi",
        "resume midi",
        "seek midi to start",
        "close all",
        "status midi",
        "status midi mode",
        "status midi ready",
        "status midi length ",
        "set midi time format milliseconds",
        "open sequencer!x.mid",
        "open sequencer!x.mid alias",
        "open sequencer!x.mid alias other",
        "open sequencer!x.mid alias midi wait",
        "open sequencer!x.mid alias midi ",
        "open sequencer!x.mid alias MIDI",
        "open sequencer!x.mid alias midi alias other",
        "open x.mid alias midi",
        "open sequencer x.mid alias midi",
        "open waveaudio!x.wav alias midi",
        "open  sequencer!x.mid alias midi",
        "Open sequencer!x.mid alias midi",
        "open sequencer!alias midi",
    };
    // Only the exact lowercase words with single blanks pass. Extra or missing words, case
    // changes, tabs, a trailing blank or NUL, other aliases and other device types all give
    // unrecognizedCommand, with nothing called, the buffer untouched and the open state kept. An
    // open command must end in exactly " alias midi".
    for (const QByteArray& c : refused) {
        for (bool open : {false, true}) {
            // Each string gets one row closed and one open, so the state cannot change the
            // verdict.
            QTest::addRow("refused '%s' %s", c.constData(), open ? "open" : "closed")
                << open << c << unrecognizedCommand << QByteArray() << QByteArray("-") << open;
        }
    }
}

void MciInterpreterTest::commands() {
    QFETCH(bool, openBefore);
    QFETCH(QByteArray, command);
    QFETCH(int, code);
    QFETCH(QByteArray, calls);
    QFETCH(QByteArray, reply);
    QFETCH(bool, openAfter);

    FakeSequencer sequencer;
    sound::CommandInterpreter mci(sequencer);
    QByteArray buffer(16, '#');
    // The setup open goes through the interpreter itself. Its call is then cleared and the buffer
    // refilled, so only the command under test is checked.
    if (openBefore) {
        QCOMPARE(run(mci, "open sequencer!a.mid alias midi", buffer), 0);
        sequencer.calls.clear();
        buffer.fill('#');
    }

    QCOMPARE(run(mci, command, buffer), code);
    QCOMPARE(callsText(sequencer), calls);
    QCOMPARE(mci.isOpen(), openAfter);
    if (reply == "-") {
        QCOMPARE(buffer, QByteArray(16, '#'));
    } else {
        // Compared up to the first NUL, so an empty expected reply means the first byte is the
        // NUL.
        QCOMPARE(QByteArray(buffer.constData()), reply);
    }
}

void MciInterpreterTest::replyBuffer_data() {
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("buffer");  // after all commands; it starts as '#'s

    const QByteArrayList length{"status midi length"};
    // The fake's 123456 needs 7 bytes with its NUL; the bytes after it stay '#'.
    QTest::newRow("number, NUL, rest untouched") << length << 10 << QByteArray("123456\0###", 10);
    QTest::newRow("exact fit") << length << 7 << QByteArray("123456\0", 7);
    // With 4 bytes, 3 digits and the NUL: the reply is cut, but never left without its terminator.
    QTest::newRow("truncated to keep the NUL") << length << 4 << QByteArray("123\0", 4);
    QTest::newRow("only the NUL fits") << length << 1 << QByteArray("\0", 1);
    // A zero-size buffer is written nothing.
    QTest::newRow("empty buffer") << length << 0 << QByteArray();
    // "42" and its NUL overwrite only the first 3 bytes of "123456\0", leaving "456\0###" behind.
    QTest::newRow("short reply behind a long one")
        << QByteArrayList{"status midi length", "status midi position"} << 10
        << QByteArray(
               "42\0"
               "456\0###",
               10);
    QTest::newRow("empty reply") << QByteArrayList{"play midi"} << 5 << QByteArray("\0####", 5);
    // An unrecognized status item and a duplicate open both fail without touching the earlier
    // reply.
    QTest::newRow("failure leaves it as it was")
        << QByteArrayList{"status midi length", "status midi lenght"} << 10
        << QByteArray("123456\0###", 10);
    QTest::newRow("duplicate open leaves it as it was")
        << QByteArrayList{"status midi length", "open sequencer!b.mid alias midi"} << 10
        << QByteArray("123456\0###", 10);
}

void MciInterpreterTest::replyBuffer() {
    QFETCH(QByteArrayList, commands);
    QFETCH(int, size);
    QFETCH(QByteArray, buffer);

    FakeSequencer sequencer;
    sound::CommandInterpreter mci(sequencer);
    QByteArray scratch(16, '#');
    // The open uses a separate scratch buffer, so the reply buffer starts all '#' for the listed
    // commands.
    QCOMPARE(run(mci, "open sequencer!a.mid alias midi", scratch), 0);

    QByteArray reply(size, '#');
    // Codes are not checked here; only the final bytes count.
    for (const QByteArray& c : commands) run(mci, c, reply);
    QCOMPARE(reply, buffer);
}

void MciInterpreterTest::fileNameReachesSequencerWhole_data() {
    QTest::addColumn<QByteArray>("element");
    for (const char* name : {
             "/home/me/Music/Für Elise.mid",
             "/tmp/two  blanks .mid",
             " leading blank.mid",
             "/tmp/\"quoted\".mid",
             "/tmp/it's.mid",
             "/tmp/wake up alias midi.mid",
             "/tmp/x alias midi",
             "/tmp/x alias midi alias midi",
             "/tmp/open sequencer!y alias midi",
             "/tmp/play midi",
         }) {
        QTest::newRow(name) << QByteArray(name);
    }
}

void MciInterpreterTest::fileNameReachesSequencerWhole() {
    QFETCH(QByteArray, element);
    FakeSequencer sequencer;
    sound::CommandInterpreter mci(sequencer);
    QByteArray reply(8, '#');
    QCOMPARE(run(mci, "open sequencer!" + element + " alias midi", reply), 0);
    // The sequencer receives exactly the text between "open sequencer!" and the final " alias
    // midi", so "/tmp/x alias midi alias midi" arrives whole.
    QCOMPARE(callsText(sequencer), "open:" + element);
}

void MciInterpreterTest::failedOpenLeavesNothingOpen() {
    FakeSequencer sequencer;
    sequencer.openResult = sound::mci::invalidFile;
    sound::CommandInterpreter mci(sequencer);
    QByteArray reply(8, '#');
    // The sequencer's failure code is passed on unchanged, and the reply stays untouched.
    QCOMPARE(run(mci, "open sequencer!bad.mid alias midi", reply), sound::mci::invalidFile);
    QCOMPARE(reply, QByteArray(8, '#'));
    // A failed open leaves nothing open, and the next open is tried on the sequencer: both appear
    // in the calls.
    QCOMPARE(run(mci, "status midi length", reply), sound::mci::deviceNotOpen);

    sequencer.openResult = sound::mci::ok;
    QCOMPARE(run(mci, "open sequencer!good.mid alias midi", reply), 0);
    QCOMPARE(callsText(sequencer), QByteArray("open:bad.mid|open:good.mid"));
}

void MciInterpreterTest::fileRefusedAfterOpenReadsAsNotOpen_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("code");
    using namespace sound::mci;
    for (const char* c :
         {"play midi", "stop midi", "close midi", "status midi length", "status midi position"}) {
        // After the refusal, every command but open reports deviceNotOpen.
        QTest::newRow(c) << QByteArray(c) << deviceNotOpen;
    }
    // open is accepted again at once.
    QTest::newRow("open") << QByteArray("open sequencer!b.mid alias midi") << ok;
}

// A sequencer that finds the file bad after open succeeded: the piece is as if never opened, and
// the sequencer is told to close it.
void MciInterpreterTest::fileRefusedAfterOpenReadsAsNotOpen() {
    QFETCH(QByteArray, command);
    QFETCH(int, code);
    FakeSequencer sequencer;
    sound::CommandInterpreter mci(sequencer);
    QByteArray reply(8, '#');
    QCOMPARE(run(mci, "open sequencer!a.mid alias midi", reply), 0);
    // The file turns bad only after the open succeeded. Clearing the calls makes the first
    // recorded call the interpreter's reaction.
    sequencer.refusedLater = true;
    sequencer.calls.clear();
    QCOMPARE(run(mci, command, reply), code);
    // Before anything else, the interpreter tells the sequencer to close, whatever the command.
    QCOMPARE(sequencer.calls.front(), std::string("close"));
    // Only the new open leaves the interpreter open.
    QCOMPARE(mci.isOpen(), code == sound::mci::ok);
}

void MciInterpreterTest::clock_data() {
    // Events at milliseconds from an origin: "s" starts, "p" stops, "q" asks the position.
    QTest::addColumn<QByteArrayList>("events");
    QTest::addColumn<qint64>("expected");  // the answer to the last "q"

    // Never started, so the position is 0 at any time.
    QTest::newRow("never played") << QByteArrayList{"q5000"} << qint64(0);
    QTest::newRow("running") << QByteArrayList{"s100", "q350"} << qint64(250);
    // The clock is made with a length of 2000 ms, the cap for every row: asked at 2000 ms or 900
    // s, it reads 2000.
    QTest::newRow("at the end exactly") << QByteArrayList{"s0", "q2000"} << qint64(2000);
    QTest::newRow("long after the end") << QByteArrayList{"s0", "q900000"} << qint64(2000);
    // A stop freezes the position: stopped at 300, it still reads 300 at 5000. A stop at 7000
    // freezes the capped 2000.
    QTest::newRow("frozen by stop") << QByteArrayList{"s0", "p300", "q5000"} << qint64(300);
    QTest::newRow("stopped after the end")
        << QByteArrayList{"s0", "p7000", "q9000"} << qint64(2000);
    // Each start counts again from zero, whether the clock was stopped or playing: starting at
    // 1000 and asking at 1100 gives 100.
    QTest::newRow("play again starts over")
        << QByteArrayList{"s0", "p300", "s1000", "q1100"} << qint64(100);
    QTest::newRow("play while playing starts over")
        << QByteArrayList{"s0", "s1500", "q1600"} << qint64(100);
}

void MciInterpreterTest::clock() {
    QFETCH(QByteArrayList, events);
    QFETCH(qint64, expected);

    // All events are offsets from one origin, so the clock is driven without any real waiting.
    const auto origin = sound::PlayClock::Clock::now();
    sound::PlayClock clock(2000);
    // Stays -1 only when no "q" event comes.
    std::int64_t answer = -1;
    for (const QByteArray& e : events) {
        // The first letter picks the action, and the rest is the offset in ms: "p300" stops at
        // origin + 300 ms.
        const auto at = origin + std::chrono::milliseconds(e.mid(1).toLongLong());
        if (e[0] == 's') clock.start(at);
        if (e[0] == 'p') clock.stop(at);
        if (e[0] == 'q') answer = clock.positionMs(at);
    }
    QCOMPARE(answer, expected);
}

QTEST_GUILESS_MAIN(MciInterpreterTest)
#include "tst_mci_interpreter.moc"
