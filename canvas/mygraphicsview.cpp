#include "mygraphicsview.h"

#include "mcmchar.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>
#include <QtMath>

#include <utility>

namespace {
// Never one of the drawing colours, so every pixel the shape touches differs from it.
const QRgb untouched = qRgb(1, 1, 1);
const QColor gridColor(0, 122, 255);
} // namespace

MyGraphicsView::MyGraphicsView(QWidget *parent)
    : QGraphicsView(parent),
      colorTable{QColor(0, 0, 0), QColor(127, 127, 127), QColor(255, 255, 255),
                 QColor(127, 127, 127)}
{
    setCursor(penCursor());
}

MyGraphicsView::~MyGraphicsView() = default;

QCursor MyGraphicsView::penCursor()
{
    return QCursor(QPixmap(QStringLiteral(":/rcs/pen.png")), 1, 15);
}

void MyGraphicsView::setFill(bool b)
{
    fill = b;
    shownShape = QImage();
}

void MyGraphicsView::setGrid(bool b)
{
    grid = b;
    viewport()->update();
}

void MyGraphicsView::setDrawTool(int id)
{
    tool = id;
    shownShape = QImage();
    setCursor(id == 0 ? penCursor() : QCursor(Qt::ArrowCursor));
}

void MyGraphicsView::setDrawWidth(int v)
{
    drawWidth = v;
    shownShape = QImage();
    viewport()->update();
}

void MyGraphicsView::setDrawColor(int v)
{
    drawColor = static_cast<signed char>(v);
    shownShape = QImage();
    viewport()->update();
}

void MyGraphicsView::setRoundCorner(int v)
{
    roundCorner = v;
    shownShape = QImage();
    viewport()->update();
}

void MyGraphicsView::centerOn(QGraphicsItem *item)
{
    editedChar = dynamic_cast<McmChar *>(item);
    shownShape = QImage();
    if (item)
        QGraphicsView::centerOn(item);
}

QPoint MyGraphicsView::cellPoint(const QPoint &viewportPos) const
{
    const QPointF p = editedChar->mapFromScene(mapToScene(viewportPos));
    // Rounded down, so a point just left of or above the cell stays outside it.
    return QPoint(qFloor(p.x()), qFloor(p.y()));
}

void MyGraphicsView::drawShape(QPainter *painter) const
{
    // Out-of-range colour indices wrap the way setPixel stores them.
    const QColor color = colorTable.at(drawColor & 3);
    painter->setPen(QPen(color, drawWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(fill ? QBrush(color) : QBrush(Qt::NoBrush));

    const qsizetype n = points.size();
    if (tool == 0) {
        if (n >= 2)
            painter->drawPolyline(points.constData(), static_cast<int>(n));
        else if (n == 1)
            painter->drawPoint(points.first());
        return;
    }
    if (n < 2)
        return;

    const QPoint p = points.first();
    const QPoint q = points.last();
    if (tool == 1) {
        painter->drawLine(p, q);
        return;
    }
    // A one-pixel step back leaves the rectangle empty instead of flipping it.
    int left = p.x(), right = q.x(), top = p.y(), bottom = q.y();
    if (right < left - 1)
        std::swap(left, right);
    if (bottom < top - 1)
        std::swap(top, bottom);
    const QRect r(QPoint(left, top), QPoint(right, bottom));
    switch (tool) {
    case 2:
        painter->drawRect(r);
        break;
    case 3:
        painter->drawEllipse(r);
        break;
    case 4:
        painter->drawRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height()), roundCorner,
                                 roundCorner, Qt::AbsoluteSize);
        break;
    default:
        break;
    }
}

QImage MyGraphicsView::shapeImage() const
{
    QImage image(McmChar::Width, McmChar::Height, QImage::Format_ARGB32);
    image.fill(untouched);
    QPainter painter(&image);
    drawShape(&painter);
    return image;
}

void MyGraphicsView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !editedChar)
        return;
    drawing = true;
    points.append(cellPoint(event->position().toPoint()));
    shownShape = QImage();
    viewport()->update();
}

// A stroke begun right after a click starts with a double click.
void MyGraphicsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void MyGraphicsView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        endStroke();
}

void MyGraphicsView::endStroke()
{
    if (!drawing || !editedChar)
        return;
    emit charsetChangging();

    const QImage image = shapeImage();
    for (int x = 0; x < McmChar::Width; ++x)
        for (int y = 0; y < McmChar::Height; ++y)
            if (image.pixel(x, y) != untouched)
                editedChar->setPixel(x, y, static_cast<unsigned char>(drawColor));

    editedChar->update();
    drawing = false;
    points.clear();
}

void MyGraphicsView::mouseMoveEvent(QMouseEvent *event)
{
    if (!drawing || !editedChar)
        return;
    const QPoint p = cellPoint(event->position().toPoint());
    if (points.isEmpty() || points.last() != p) {
        points.append(p);
        updatePreview();
    }
}

void MyGraphicsView::updatePreview()
{
    // A new point may move pixels of the shape anywhere in the cell (the
    // rasteriser places the whole polyline afresh), so the area to repaint
    // is where the shape now differs from the one last shown; the whole
    // cell when that one is not known.
    const QImage shape = shapeImage();
    QRect changed(0, 0, McmChar::Width, McmChar::Height);
    if (!shownShape.isNull()) {
        changed = QRect();
        for (int x = 0; x < McmChar::Width; ++x)
            for (int y = 0; y < McmChar::Height; ++y)
                if (shape.pixel(x, y) != shownShape.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
    }
    shownShape = shape;
    if (changed.isEmpty())
        return;
    const QRectF inScene = QRectF(changed).translated(editedChar->scenePos());
    viewport()->update(mapFromScene(inScene).boundingRect().adjusted(-2, -2, 2, 2));
}

void MyGraphicsView::wheelEvent(QWheelEvent *event)
{
    // A sideways tilt, or a touchpad's scroll begin and end, is no turn of the wheel.
    if (event->angleDelta().y() != 0)
        emit scaleChange(event->angleDelta().y() > 0);
    event->accept();
}

// The view stays on its cell: keys never scroll it, they go on to the window.
void MyGraphicsView::keyPressEvent(QKeyEvent *event)
{
    event->ignore();
}

void MyGraphicsView::drawForeground(QPainter *painter, const QRectF &)
{
    if (!editedChar)
        return;
    painter->save();
    const QPointF origin = editedChar->scenePos();
    if (drawing) {
        QPixmap pending(McmChar::Width, McmChar::Height);
        pending.fill(Qt::transparent);
        QPainter p(&pending);
        drawShape(&p);
        p.end();
        painter->drawPixmap(origin, pending);
    }

    QPen pen(gridColor, 1);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    if (grid) {
        painter->translate(origin);
        for (int i = 0; i <= McmChar::Width; ++i)
            painter->drawLine(QPointF(i, 0), QPointF(i, McmChar::Height));
        for (int j = 0; j <= McmChar::Height; ++j)
            painter->drawLine(QPointF(0, j), QPointF(McmChar::Width, j));
    } else {
        painter->drawRect(QRectF(origin, QSizeF(McmChar::Width, McmChar::Height)));
    }
    painter->restore();
}
