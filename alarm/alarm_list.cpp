#include "app/form1.h"
#include "platform/files/files.h"

namespace app {
namespace {

// The path kept for an alarm file: the text of the short-path call, up to its terminator;
// the full path when that doesn't fit the buffer; empty when the file has gone.
QString storedPath(std::int32_t result, std::int32_t bufferSize, const QString& shortPathBuffer,
                   const QString& fullPath) {
    if (result == 0) return QString();
    if (result > bufferSize) return fullPath;
    return shortPathBuffer.left(shortPathBuffer.indexOf(QChar(0)));
}

}  // namespace

// Lists the MIDI files beside the program, then the user's own, once, at start-up.
void Form1::scanAlarms(QString& ShortPathBuffer) {
    scanAlarmFolder(system_.programFolder(), ShortPathBuffer);
    scanAlarmFolder(system_.userAlarmFolder(), ShortPathBuffer);
}

// Adds the MIDI files of one folder to the list, with the path kept for each.
void Form1::scanAlarmFolder(const QString& folder, QString& ShortPathBuffer) {
    const QString pattern = folder.endsWith(QLatin1Char('/')) ? folder + QStringLiteral("*.mid")
                                                              : folder + QStringLiteral("/*.mid");
    platform::FileListing listing;
    for (QString name = listing.first(pattern); !name.isEmpty(); name = listing.next()) {
        AlarmPaths.resize(static_cast<std::size_t>(AlarmCount) + 1);
        List1->AddItem(name.left(name.size() - 4));
        QString& path = AlarmPaths[static_cast<std::size_t>(AlarmCount)];
        path = pattern.left(pattern.size() - 5) + name;
        const std::int32_t result =
            platform::GetShortPathNameA(path, ShortPathBuffer, ShortPathBufferLength);
        path = storedPath(result, ShortPathBufferLength, ShortPathBuffer, path);
        ++AlarmCount;
    }
}

void Form1::List1_Click() {
    if (List1->ListIndex() == platform::ListBox::noEntry) return;
    AlarmFile = AlarmPaths[static_cast<std::size_t>(List1->ListIndex())];
}

}  // namespace app
