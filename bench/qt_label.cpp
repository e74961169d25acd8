// The peer a Qt programmer would write first: one label showing the time, updated by a 1 s timer.
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QLabel label;
    label.setWindowTitle(QStringLiteral("bare Qt clock"));
    auto show = [&label] { label.setText(QTime::currentTime().toString()); };
    show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label, show);
    timer.start(1000);
    label.show();
    return QApplication::exec();
}
