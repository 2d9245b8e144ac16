#ifndef VIEWSHOT_H
#define VIEWSHOT_H

#include <QColor>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QScreen>
#include <QString>

// Whether a shot of the view's viewport shows the colour within one device
// pixel of the scene point; a cosmetic line may fall on either side of it.
// The colour is compared as the shot's format stores it, so a shot of a
// 16-bit screen still matches.
inline bool showsColour(const QImage &shot, const QGraphicsView &view, QPointF at,
                        const QColor &wanted)
{
    QImage stored(1, 1, shot.format());
    stored.setPixelColor(0, 0, wanted);
    const QColor colour = stored.pixelColor(0, 0);
    const QPoint p = view.mapFromScene(at);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (shot.valid(p + QPoint(dx, dy)) && shot.pixelColor(p + QPoint(dx, dy)) == colour)
                return true;
    return false;
}

// The pixels on the screen: what the top-level widget's backing store holds,
// as the pieces of repaint left them.
inline QImage onScreen(QWidget *w)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(w->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The whole widget painted afresh, every child from the bottom up.
inline QImage repainted(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Empty when the two shots agree at every pixel inside `shown`; otherwise
// how many pixels differ and the first of them.
inline QString firstDifference(const QImage &a, const QImage &b, const QRegion &shown)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    if (a == b)
        return QString();
    int count = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (shown.contains(QPoint(x, y)) && a.pixel(x, y) != b.pixel(x, y)) {
                if (!count++)
                    first = QPoint(x, y);
            }
    if (!count)
        return QString();
    return QStringLiteral("%1 pixels differ, the first at %2,%3 (%4 instead of %5)")
        .arg(count)
        .arg(first.x())
        .arg(first.y())
        .arg(QColor(a.pixel(first)).name(), QColor(b.pixel(first)).name());
}

#endif // VIEWSHOT_H
