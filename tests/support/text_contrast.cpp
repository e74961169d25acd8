// Reads contrast from a screenshot. For each "text:NAME=WxH+X+Y", an area that holds one text and
// its background alone: the text's ink against its background (support/contrast.h). For each
// "edge:NAME=WxH+X+Y", a control with a border: the strongest of its border's lines against the
// window's colour just left of it. Prints one line for each and exits 1 when a text reads below
// 4.5:1 or an edge below 3:1.
// Usage: text_contrast SHOT.png {text|edge}:NAME=WxH+X+Y...
#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>
#include <cstdio>

#include "support/contrast.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: text_contrast SHOT.png {text|edge}:NAME=WxH+X+Y...\n");
        return 64;
    }
    const QImage shot = QImage(args[1]).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) {
        std::fprintf(stderr, "text_contrast: can't read %s\n", qPrintable(args[1]));
        return 66;
    }
    const QRegularExpression form(
        QStringLiteral("^(text|edge):(.+)=(\\d+)x(\\d+)\\+(\\d+)\\+(\\d+)$"));
    bool ok = true;
    for (const QString& arg : args.mid(2)) {
        const QRegularExpressionMatch m = form.match(arg);
        if (!m.hasMatch()) {
            std::fprintf(stderr, "text_contrast: not a region: %s\n", qPrintable(arg));
            return 64;
        }
        const QRect area(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(3).toInt(),
                         m.captured(4).toInt());
        const QString name = m.captured(2);
        if (m.captured(1) == QStringLiteral("text")) {
            const contrast::Reading r = contrast::readText(shot, area);
            const bool enough = r.ratio >= 4.5 && r.inkPixels >= 8;
            std::printf("%-16s %s on %s  %5.2f:1%s\n", qPrintable(name), qPrintable(r.ink.name()),
                        qPrintable(r.background.name()), r.ratio, enough ? "" : "  FAIL");
            ok = ok && enough;
        } else {
            const QColor window =
                contrast::commonest(shot, QRect(area.left() - 4, area.top(), 3, area.height()));
            double strongest = 1;
            const QPoint middle = area.center();
            for (int depth = 0; depth < 2; ++depth)
                for (const QPoint& p : {QPoint(middle.x(), area.top() + depth),
                                        QPoint(middle.x(), area.bottom() - depth),
                                        QPoint(area.left() + depth, middle.y()),
                                        QPoint(area.right() - depth, middle.y())})
                    strongest = std::max(strongest,
                                         contrast::ratio(QColor::fromRgb(shot.pixel(p)), window));
            const bool enough = strongest >= 3.0;
            std::printf("%-16s edge against %s  %5.2f:1%s\n", qPrintable(name),
                        qPrintable(window.name()), strongest, enough ? "" : "  FAIL");
            ok = ok && enough;
        }
    }
    return ok ? 0 : 1;
}
