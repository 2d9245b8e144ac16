#include "mcmchar.h"

#include <QGraphicsScene>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>
#include <cstring>

McmChar::McmChar()
    : QObject(nullptr), QGraphicsItem(nullptr),
      colorTable{QColor(0, 0, 0), QColor(127, 127, 127), QColor(255, 255, 255),
                 QColor(127, 127, 127)}
{
    std::memset(pixelData, 0x55, sizeof pixelData);
    std::memset(restore.bytes, 0x55, sizeof restore.bytes);
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
}

void McmChar::setPixel(int x, int y, unsigned char v)
{
    if (x < 0 || x >= Width || y < 0 || y >= Height)
        return;
    const int shift = 6 - (x % 4) * 2;
    unsigned char &b = pixelData[y * 3 + x / 4];
    b = static_cast<unsigned char>((b & ~(3 << shift)) | ((v & 3) << shift));
}

unsigned char McmChar::pixel(int x, int y) const
{
    if (x < 0 || x >= Width || y < 0 || y >= Height)
        return 255;
    const int shift = 6 - (x % 4) * 2;
    return (pixelData[y * 3 + x / 4] >> shift) & 3;
}

void McmChar::setData(const QByteArray &digits)
{
    for (int k = 0; k < RecordBytes; ++k) {
        // A group that is not binary reads as 0; a missing one too, except
        // in the filler, which then keeps the value files write there.
        if (k >= ByteCount && k * 8 >= digits.size()) {
            setByte(k, 0x55);
            continue;
        }
        const QByteArray group = digits.mid(k * 8, 8);
        bool ok = false;
        const int v = group.toInt(&ok, 2);
        setByte(k, ok ? static_cast<unsigned char>(v & 0xFF) : 0);
    }
}

void McmChar::updatePos()
{
    setPos(slotPos(cellIndex));
}

bool McmChar::atRestorePoint() const
{
    return std::memcmp(pixelData, restore.bytes, sizeof pixelData) == 0;
}

void McmChar::backup()
{
    std::memcpy(restore.bytes, pixelData, sizeof pixelData);
    restore.set = true;
}

void McmChar::reset()
{
    if (restore.set)
        std::memcpy(pixelData, restore.bytes, sizeof pixelData);
}

void McmChar::clear(char v)
{
    std::memset(pixelData, (v & 3) * 85, ByteCount);
}

void McmChar::reverseColor()
{
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            setPixel(x, y, static_cast<unsigned char>((2 - pixel(x, y)) & 3));
}

void McmChar::addEdge()
{
    outline(1, 0);
}

void McmChar::removeEdge()
{
    outline(0, 1);
}

// Around every white pixel, neighbours of value `from` become `to`; at the
// cell border the change is asked of the neighbouring cell through the scene.
void McmChar::outline(unsigned char from, unsigned char to)
{
    const char request = static_cast<char>(to);
    auto touch = [&](int x, int y) {
        if (pixel(x, y) == from)
            setPixel(x, y, to);
    };
    for (int x = 0; x < Width; ++x) {
        for (int y = 0; y < Height; ++y) {
            if (pixel(x, y) != 2)
                continue;
            if (x > 0)
                touch(x - 1, y);
            else if (cellIndex % 16 != 0)
                emit requestChangeColor(cellIndex - 1, Width - 1, y, request);
            if (x < Width - 1)
                touch(x + 1, y);
            else if (cellIndex % 16 != 15)
                emit requestChangeColor(cellIndex + 1, 0, y, request);
            if (y > 0)
                touch(x, y - 1);
            else
                emit requestChangeColor(cellIndex - 16, x, Height - 1, request);
            if (y < Height - 1)
                touch(x, y + 1);
            else
                emit requestChangeColor(cellIndex + 16, x, 0, request);
        }
    }
}

QRectF McmChar::boundingRect() const
{
    return QRectF(0, 0, Width, Height);
}

// One fill per run of equal pixels in a row: the same pixels as one fill
// per pixel, at a fraction of the cost.
void McmChar::fillPixels(QPainter *painter) const
{
    for (int y = 0; y < Height; ++y) {
        int x = 0;
        while (x < Width) {
            const unsigned char v = pixel(x, y);
            int end = x + 1;
            while (end < Width && pixel(end, y) == v)
                ++end;
            painter->fillRect(QRectF(x, y, end - x, 1), colorTable.at(v));
            x = end;
        }
    }
}

namespace {

// Whole device pixels per cell pixel, on whole device pixels: there a
// picture of the cell drawn unsmoothed covers exactly what the fills do.
bool onWholePixels(const QTransform &t)
{
    auto whole = [](qreal v) { return v == std::floor(v); };
    return t.type() <= QTransform::TxScale && whole(t.m11()) && whole(t.m22()) && t.m11() > 0
           && t.m22() > 0 && whole(t.dx()) && whole(t.dy());
}

// Whether the painter writes 32-bit pixels, where drawing the picture blends
// exactly as the fills do; a 16-bit target blends a picture by a shortcut
// that rounds otherwise. A widget's painter writes into its window's store.
bool blendsAsFills(QPainter *painter)
{
    const QPaintEngine *engine = painter->paintEngine();
    const QPaintDevice *target = engine && engine->paintDevice() ? engine->paintDevice()
                                                                 : painter->device();
    return target && target->depth() == 32;
}

} // namespace

void McmChar::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    painter->save();
    const int alpha = hovered ? 255 : 230;
    for (QColor &c : colorTable)
        c.setAlpha(alpha);
    if (!onWholePixels(painter->deviceTransform()) || !blendsAsFills(painter)) {
        fillPixels(painter);
    } else {
        // The fills go once into a picture of the cell, which each repaint
        // blends as the fills themselves would.
        if (alpha != picturedAlpha || std::memcmp(picturedData, pixelData, ByteCount) != 0) {
            picture = QImage(Width, Height, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter p(&picture);
            fillPixels(&p);
            p.end();
            std::memcpy(picturedData, pixelData, ByteCount);
            picturedAlpha = alpha;
        }
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawImage(QPointF(0, 0), picture);
    }
    painter->restore();
    setZValue(option->state & QStyle::State_Selected ? 1 : 0);
}

void McmChar::setHovered(bool on)
{
    if (on == hovered)
        return;
    hovered = on;
    update();
}

void McmChar::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    setHovered(true);
}

void McmChar::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    setHovered(false);
}

void McmChar::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mousePressEvent(event);
    update();
}

void McmChar::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseMoveEvent(event);
}

void McmChar::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseReleaseEvent(event);
    update();
}

QVariant McmChar::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange && scene()) {
        QRectF r = scene()->sceneRect();
        r.setWidth(r.width() - Width);
        r.setHeight(r.height() - Height);
        QPointF p = value.toPointF();
        if (!r.contains(p)) {
            p.setX(qMin(qMax(p.x(), r.left()), r.left() + r.width()));
            p.setY(qMin(qMax(p.y(), r.top()), r.top() + r.height()));
            return p;
        }
        return value;
    }
    return QGraphicsItem::itemChange(change, value);
}
