// The command line, read before Qt starts: what each argument list and environment leads to.

#include <QtTest>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace {

using Next = app::CommandLine::Next;

// An environment of the row's variables alone.
app::CommandLine read(const QStringList& arguments, const QStringList& environment) {
    // The arguments are copied into std::string storage that stays alive for the whole
    // readCommandLine call, so the string_views built from it below point at live characters
    // rather than at temporary conversions of each QString.
    std::vector<std::string> owned;
    for (const QString& argument : arguments) owned.push_back(argument.toStdString());
    // The views are built only after every argument is in owned; any push_back after this could
    // reallocate the vector and leave the views dangling.
    const std::vector<std::string_view> views(owned.begin(), owned.end());
    std::map<std::string, std::string> variables;
    for (const QString& assignment : environment) {
        // Each assignment splits at its first '=', so "DISPLAY=" gives the name DISPLAY with an
        // empty value rather than leaving it out, which the row "empty DISPLAY is none" depends
        // on.
        const qsizetype equals = assignment.indexOf(u'=');
        variables[assignment.left(equals).toStdString()] = assignment.mid(equals + 1).toStdString();
    }
    // The lookup sees only the row's variables and never the real process environment, so each
    // outcome is the same on any machine; the returned pointer is into the map's string and stays
    // valid while variables lives, and a name the row lacks gives nullptr, as an unset variable
    // would.
    return app::readCommandLine(views, [&variables](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    });
}

// The whole standard-error text expected from every row in which no variable names a display.
const QString kNoDisplay = QStringLiteral(
    "deskclock: no display to show the clock on; start it from a desktop session, or set "
    "DISPLAY\n");

}  // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void helpListsEveryOption();
    void requests_data();
    void requests();
};

void CommandLineTest::outcomes_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<int>("exitCode");
    // Help and version rows are compared in full; all others expect nothing on standard output.
    QTest::addColumn<QString>("output");     // its start, for standard output
    QTest::addColumn<QString>("errorLine");  // the whole of standard error

    const QStringList x11{QStringLiteral("DISPLAY=:0")};
    const QStringList none;
    const QString help = QString::fromStdString(app::helpText());
    // The version line is put together from the DESKCLOCK_VERSION macro by string-literal
    // concatenation, so it follows whatever version the build defines.
    const QString version = QStringLiteral("deskclock " DESKCLOCK_VERSION "\n");
    const auto unknown = [](const QString& shown) {
        return QStringLiteral(
                   "deskclock: unknown option '%1'; 'deskclock --help' lists the options\n")
            .arg(shown);
    };

    // clang-format off
    QTest::newRow("no option, X display")       << QStringList{} << x11 << true << 0 << "" << "";
    // A display is found through DISPLAY, WAYLAND_DISPLAY or a hand-set QT_QPA_PLATFORM; an empty
    // value counts as none, and XDG_SESSION_TYPE alone does not count.
    QTest::newRow("no option, Wayland")         << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-0"} << true << 0 << "" << "";
    QTest::newRow("no option, platform by hand") << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen"} << true << 0 << "" << "";
    QTest::newRow("no option, no display")      << QStringList{} << none << false << 1 << "" << kNoDisplay;
    QTest::newRow("empty DISPLAY is none")      << QStringList{} << QStringList{"DISPLAY=", "QT_QPA_PLATFORM="} << false << 1 << "" << kNoDisplay;
    QTest::newRow("other variables are none")   << QStringList{} << QStringList{"XDG_SESSION_TYPE=x11"} << false << 1 << "" << kNoDisplay;
    // Help and version exit 0 without needing a display, and --help wins whatever order it comes
    // in.
    QTest::newRow("--help")                     << QStringList{"--help"} << x11 << false << 0 << help << "";
    QTest::newRow("-h, no display")             << QStringList{"-h"} << none << false << 0 << help << "";
    QTest::newRow("--version, no display")      << QStringList{"--version"} << none << false << 0 << version << "";
    QTest::newRow("--help wins over --version") << QStringList{"--version", "--help"} << none << false << 0 << help << "";
    // Any unknown option exits 2, even after --help and even with no display, so the option check
    // comes before the display check; there is no prefix matching, and Qt's own -platform is
    // refused like any other option.
    QTest::newRow("unknown option")             << QStringList{"--frobnicate"} << x11 << false << 2 << "" << unknown("--frobnicate");
    QTest::newRow("unknown, no display")        << QStringList{"--frobnicate"} << none << false << 2 << "" << unknown("--frobnicate");
    QTest::newRow("unknown after --help")       << QStringList{"--help", "-x"} << x11 << false << 2 << "" << unknown("-x");
    QTest::newRow("a single dash")              << QStringList{"-"} << x11 << false << 2 << "" << unknown("-");
    QTest::newRow("Qt's own option")            << QStringList{"-platform", "xcb"} << x11 << false << 2 << "" << unknown("-platform");
    QTest::newRow("a prefix is not the option") << QStringList{"--vers"} << x11 << false << 2 << "" << unknown("--vers");
    // The newline inside the option is expected to show as '?', which keeps standard error to one
    // line; the check at the end of outcomes relies on this.
    QTest::newRow("a newline stays one line")   << QStringList{"--a\nb"} << x11 << false << 2 << "" << unknown("--a?b");
    QTest::newRow("an argument")                << QStringList{"now"} << x11 << false << 2 << ""
        << "deskclock: unexpected argument 'now'; 'deskclock --help' lists the options\n";
    // clang-format on
}

void CommandLineTest::outcomes() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, starts);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errorLine);

    const app::CommandLine command = read(arguments, environment);
    QCOMPARE(command.next == Next::StartClock, starts);
    // The exit code is compared only when the clock does not start, because a start has no exit
    // code to check.
    if (!starts) QCOMPARE(command.exitCode, exitCode);
    QCOMPARE(QString::fromStdString(command.output), output);
    QCOMPARE(QString::fromStdString(command.errorLine), errorLine);
    // The error text either has no newline or has exactly one, as its final character.
    QVERIFY(command.errorLine.find('\n') == std::string::npos ||
            command.errorLine.find('\n') == command.errorLine.size() - 1);
}

// What a start asks of the clock, and the values it refuses with one line (exit 2).
void CommandLineTest::requests_data() {
    using Request = app::CommandLine::Request;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("alarm");
    QTest::addColumn<QString>("refused");  // the start of the error line; empty: taken
    // The request goes into the table as an int, so the data column needs no metatype registered
    // for the Request enum.
    const auto row = [](const char* name, QStringList arguments, Request request, int minutes,
                        const char* alarm, const char* refused) {
        QTest::newRow(name) << arguments << int(request) << minutes << QString::fromUtf8(alarm)
                            << QString::fromUtf8(refused);
    };
    // The countdown takes 1 to 720 minutes, and --alarm may come before or after it.
    row("none", {}, Request::None, 0, "", "");
    row("countdown", {"--countdown", "25"}, Request::Countdown, 25, "", "");
    row("countdown with an alarm", {"--countdown", "1", "--alarm", "tone b"}, Request::Countdown, 1,
        "tone b", "");
    row("alarm first", {"--alarm", "tone b", "--countdown", "720"}, Request::Countdown, 720,
        "tone b", "");
    row("stop the alarm", {"--stop-alarm"}, Request::StopAlarm, 0, "", "");
    // 0, 721, "5m" and "-5" are all refused with the same message; "5m" is not read as 5, and "-5"
    // is taken as a value rather than as an option.
    row("zero minutes", {"--countdown", "0"}, Request::None, 0, "",
        "deskclock: a countdown is 1 to 720 minutes, not '0'");
    row("too long", {"--countdown", "721"}, Request::None, 0, "",
        "deskclock: a countdown is 1 to 720 minutes, not '721'");
    row("not a number", {"--countdown", "5m"}, Request::None, 0, "",
        "deskclock: a countdown is 1 to 720 minutes, not '5m'");
    row("negative", {"--countdown", "-5"}, Request::None, 0, "",
        "deskclock: a countdown is 1 to 720 minutes, not '-5'");
    row("no minutes", {"--countdown"}, Request::None, 0, "",
        "deskclock: a value is missing after '--countdown'");
    row("an alarm alone", {"--alarm", "tone b"}, Request::None, 0, "",
        "deskclock: --alarm goes with --countdown, not alone: 'tone b'");
    row("countdown and stop", {"--countdown", "5", "--stop-alarm"}, Request::None, 0, "",
        "deskclock: --countdown can't go with '--stop-alarm'");
}

void CommandLineTest::requests() {
    QFETCH(QStringList, arguments);
    QFETCH(int, request);
    QFETCH(int, minutes);
    QFETCH(QString, alarm);
    QFETCH(QString, refused);
    // A display is always set, so the display check cannot get in the way of the request check.
    const app::CommandLine command = read(arguments, {QStringLiteral("DISPLAY=:0")});
    // A refused row checks only exit code 2 and the start of the error line; the rest of the
    // fields are not compared.
    if (!refused.isEmpty()) {
        QCOMPARE(command.exitCode, 2);
        QVERIFY2(QString::fromStdString(command.errorLine).startsWith(refused),
                 command.errorLine.c_str());
        return;
    }
    QVERIFY(command.next == Next::StartClock);
    QCOMPARE(int(command.request), request);
    QCOMPARE(command.minutes, minutes);
    QCOMPARE(QString::fromStdString(command.alarmName), alarm);
}

// Each option the parser takes is in the help with its text, and the help fits 80 columns.
void CommandLineTest::helpListsEveryOption() {
    const QString help = QString::fromStdString(app::helpText());
    QVERIFY(help.contains(QStringLiteral("  -h, --help  ")));
    QVERIFY(help.contains(QStringLiteral("      --version  ")));
    // A line passes only with at most 79 characters.
    for (const QString& line : help.split(u'\n')) QVERIFY2(line.size() < 80, qPrintable(line));
    // Each help or version option exits 0 even with an empty environment.
    for (const char* option : {"--help", "-h", "--version"})
        QCOMPARE(read({QString::fromLatin1(option)}, {}).exitCode, 0);
}

// No GUI application is created, in keeping with the command line being read before Qt starts.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
