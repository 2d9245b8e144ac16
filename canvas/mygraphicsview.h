#ifndef MYGRAPHICSVIEW_H
#define MYGRAPHICSVIEW_H

#include <QColor>
#include <QCursor>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QPoint>

class McmChar;

// The zoomed detail editor: shows one cell of the scene and draws on it
// with pen, line, rectangle, ellipse and rounded rectangle.
class MyGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit MyGraphicsView(QWidget *parent = nullptr);
    ~MyGraphicsView() override;

    McmChar *currentChar() const { return editedChar; }

    // Ends a stroke under way as its release would, into the cell it was
    // drawn on, for whoever takes that cell away under a held button.
    void endStroke();

signals:
    void charsetChangging();
    void scaleChange(bool forward);

public slots:
    void setFill(bool b);
    void setGrid(bool b);
    void setDrawTool(int id);
    void setDrawWidth(int v);
    void setDrawColor(int v);
    void setRoundCorner(int v);
    void centerOn(QGraphicsItem *item);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    static QCursor penCursor();
    QPoint cellPoint(const QPoint &viewportPos) const;
    void drawShape(QPainter *painter) const;
    // The shape on a 12 x 18 ground of a colour it never has.
    QImage shapeImage() const;
    // Repaints where the pending shape has changed since it was last shown.
    void updatePreview();

    QList<QColor> colorTable;
    bool grid = true;
    bool drawing = false;
    bool fill = false;
    int tool = 0;
    QList<QPoint> points;
    signed char drawColor = 0;
    int drawWidth = 1;
    int roundCorner = 2;
    McmChar *editedChar = nullptr;
    // The pending shape as the last move showed it; null after anything
    // else changed the shape, which the next move then repaints whole.
    QImage shownShape;
};

#endif // MYGRAPHICSVIEW_H
