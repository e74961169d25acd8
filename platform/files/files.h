#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace platform {

// The names of the ordinary files in a folder that match a pattern such as "*.mid", one after
// another: no folders and no hidden files; links to files are followed; letter case is ignored,
// and the names come sorted without regard to case, for a stable order.
class FileListing {
public:
    // The first matching name of `pattern` (a folder, a separator and a wildcard name), or "".
    QString first(const QString& pattern);
    // The next name, or "" when none is left.
    QString next();

private:
    QStringList names_;
    qsizetype at_ = 0;
};

// A path's short form, which this platform doesn't have: an existing file's short form is its
// absolute path. Writes it as UTF-8 into `buffer` (the path, a NUL, the rest as it was) when it
// fits in `size` bytes and returns its length in bytes; returns the size it would need when it
// doesn't fit, leaving the buffer alone; 0 when the file doesn't exist.
std::int32_t GetShortPathNameA(const QString& path, QString& buffer, std::int32_t size);

}  // namespace platform
