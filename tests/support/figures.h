#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Adds a "key value" line for the run's summary to the file named by DESKCLOCK_FIGURES, if set.
inline void recordFigure(const char* key, qint64 value) {
    const QString path = qEnvironmentVariable("DESKCLOCK_FIGURES");
    if (path.isEmpty()) return;
    QFile f(path);
    if (f.open(QIODevice::Append))
        f.write(QByteArray(key) + ' ' + QByteArray::number(value) + '\n');
}
