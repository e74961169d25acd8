#pragma once

#include <QDBusConnection>
#include <QStringList>
#include <QtGlobal>

// The warnings the program says while one lives, for tests that check what is said once.
class Warnings {
public:
    Warnings() {
        said.clear();
        previous_ = qInstallMessageHandler(&Warnings::record);
    }
    ~Warnings() { qInstallMessageHandler(previous_); }
    static inline QStringList said;

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg) said << text;
    }
    QtMessageHandler previous_;
};

// A session bus that isn't there.
inline QDBusConnection noBus() {
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                         QStringLiteral("no-bus"));
}
