#ifndef VIEWSHOT_H
#define VIEWSHOT_H

#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QPointF>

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

#endif // VIEWSHOT_H
