#ifndef VIEWSHOT_H
#define VIEWSHOT_H

#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QPointF>

// Whether a shot of the view's viewport shows the colour within one device
// pixel of the scene point; a cosmetic line may fall on either side of it.
inline bool showsColour(const QImage &shot, const QGraphicsView &view, QPointF at,
                        const QColor &colour)
{
    const QPoint p = view.mapFromScene(at);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (shot.valid(p + QPoint(dx, dy)) && shot.pixelColor(p + QPoint(dx, dy)) == colour)
                return true;
    return false;
}

#endif // VIEWSHOT_H
