/*
 * Lists matching files through QDir and gives an existing file's absolute path as its short form.
 */
#include "platform/files/files.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

QString FileListing::first(const QString& pattern) {
    const QFileInfo where(pattern);
    QDir folder = where.dir();
    folder.setNameFilters({where.fileName()});
    folder.setFilter(QDir::Files);  // follows links; no hidden files, no folders
    folder.setSorting(QDir::Name | QDir::IgnoreCase);
    names_ = folder.entryList();
    // Each call to first() takes a fresh snapshot; next() walks that snapshot without reading the
    // folder again.
    at_ = 0;
    return next();
}

QString FileListing::next() {
    return at_ < names_.size() ? names_[at_++] : QString();
}

std::int32_t GetShortPathNameA(const QString& path, QString& buffer, std::int32_t size) {
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists()) return 0;
    const QByteArray shortForm = file.absoluteFilePath().toUtf8();
    const auto needed = static_cast<std::int32_t>(shortForm.size()) + 1;
    if (needed > size) return needed;
    QByteArray bytes = buffer.toUtf8();
    // Pads to `size` with spaces before overwriting the front. For example, a 10-byte path with
    // size 64 returns 10, and bytes 11 to 63 keep their old contents or spaces.
    bytes.resize(size, ' ');
    bytes.replace(0, needed, shortForm + '\0');
    buffer = QString::fromUtf8(bytes.constData(), bytes.size());
    return needed - 1;
}

}  // namespace platform
