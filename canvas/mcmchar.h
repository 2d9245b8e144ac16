#ifndef MCMCHAR_H
#define MCMCHAR_H

#include "charset.h"

#include <QColor>
#include <QGraphicsItem>
#include <QImage>
#include <QList>
#include <QObject>

// One 12 x 18 character of the set as a graphics item: two-bit pixels, the
// filler bytes a file keeps with them, a restore point, and the per-character
// edits (clear, invert, outline), which change pixels only.
class McmChar : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    static constexpr int Width = 12;
    static constexpr int Height = 18;
    static constexpr int ByteCount = 54;
    static constexpr int RecordBytes = CharSet::RecordBytes;
    static constexpr int PageCells = 256;
    static constexpr int Columns = 16;

    // Top-left corner of the page slot of a cell index.
    static QPointF slotPos(int cellIndex)
    {
        return QPointF(cellIndex % Columns * Width, cellIndex / Columns * Height);
    }

    // The bytes a character showed at the last load or save, filler
    // included, and which character that is: a number given once to each
    // cell's point, which moves and history carry along with the point.
    // Until the first backup() the bytes are the new cell's, which reset()
    // does not go back to.
    struct RestorePoint
    {
        unsigned char bytes[RecordBytes];
        bool set = false;
        int character = 0;
    };

    McmChar();

    void setPixel(int x, int y, unsigned char v);
    unsigned char pixel(int x, int y) const;
    // Byte i from 0 to RecordBytes - 1: the pixel bytes, then the filler.
    unsigned char byte(int i) const { return pixelData[i]; }
    void setByte(int i, unsigned char v) { pixelData[i] = v; }
    void setData(const QByteArray &digits);
    int id() const { return page * 256 + cellIndex; }
    int index() const { return cellIndex; }
    void setIndex(int i) { cellIndex = i; }
    void updatePos();

    const RestorePoint &restorePoint() const { return restore; }
    void setRestorePoint(const RestorePoint &point) { restore = point; }
    // Whether every byte, filler included, equals the restore point's.
    bool atRestorePoint() const;

    // The look of the cell under the pointer; the scene decides which cell that is.
    bool isHovered() const { return hovered; }
    void setHovered(bool on);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget = nullptr) override;

signals:
    void requestChangeColor(int id, int x, int y, char v);

public slots:
    void backup();
    void reset();
    void clear(char v);
    void reverseColor();
    void addEdge();
    void removeEdge();
    void setPageIndex(int p) { page = p; }
    int pageIndex() const { return page; }

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void outline(unsigned char from, unsigned char to);
    void fillPixels(QPainter *painter) const;

    QList<QColor> colorTable;
    // The pixel bytes, then the filler bytes, which no pixel operation touches.
    unsigned char pixelData[RecordBytes];
    RestorePoint restore;
    int page = 0;
    int cellIndex = 0;
    bool hovered = false;
    // The cell as last painted, drawn again while its pixels and alpha stay.
    QImage picture;
    unsigned char picturedData[ByteCount];
    int picturedAlpha = -1;
};

#endif // MCMCHAR_H
