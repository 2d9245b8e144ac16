#ifndef MCMCHAR_H
#define MCMCHAR_H

#include <QColor>
#include <QGraphicsItem>
#include <QImage>
#include <QList>
#include <QObject>

// One 12 x 18 character of the set as a graphics item: two-bit pixels, a
// restore point, and the per-character edits (clear, invert, outline).
class McmChar : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    static constexpr int Width = 12;
    static constexpr int Height = 18;
    static constexpr int ByteCount = 54;
    static constexpr int PageCells = 256;
    static constexpr int Columns = 16;

    // Top-left corner of the page slot of a cell index.
    static QPointF slotPos(int cellIndex)
    {
        return QPointF(cellIndex % Columns * Width, cellIndex / Columns * Height);
    }

    McmChar();

    void setPixel(int x, int y, unsigned char v);
    unsigned char pixel(int x, int y) const;
    unsigned char byte(int i) const { return pixelData[i]; }
    void setByte(int i, unsigned char v) { pixelData[i] = v; }
    void setData(const QByteArray &digits);
    int id() const { return page * 256 + cellIndex; }
    int index() const { return cellIndex; }
    void setIndex(int i) { cellIndex = i; }
    void updatePos();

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
    unsigned char pixelData[ByteCount];
    unsigned char backupData[ByteCount];
    int page = 0;
    int cellIndex = 0;
    bool hovered = false;
    bool backedUp = false;
    // The cell as last painted, drawn again while its pixels and alpha stay.
    QImage picture;
    unsigned char picturedData[ByteCount];
    int picturedAlpha = -1;
};

#endif // MCMCHAR_H
