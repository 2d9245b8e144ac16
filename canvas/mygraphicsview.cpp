#include "mygraphicsview.h"

#include "mcmchar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

MyGraphicsView::MyGraphicsView(QWidget *parent)
    : QGraphicsView(parent),
      colorTable{QColor(0, 0, 0), QColor(127, 127, 127), QColor(255, 255, 255),
                 QColor(127, 127, 127)}
{
}

MyGraphicsView::~MyGraphicsView() = default;

// TODO(view): drawing tools.
void MyGraphicsView::setFill(bool b) { fill = b; }
void MyGraphicsView::setGrid(bool b) { grid = b; }
void MyGraphicsView::setDrawTool(int id) { tool = id; }
void MyGraphicsView::setDrawWidth(int v) { drawWidth = v; }
void MyGraphicsView::setDrawColor(int v) { drawColor = static_cast<signed char>(v); }
void MyGraphicsView::setRoundCorner(int v) { roundCorner = v; }
void MyGraphicsView::centerOn(QGraphicsItem *item)
{
    editedChar = static_cast<McmChar *>(item);
    QGraphicsView::centerOn(item);
}
void MyGraphicsView::mousePressEvent(QMouseEvent *) {}
void MyGraphicsView::mouseReleaseEvent(QMouseEvent *) {}
void MyGraphicsView::mouseMoveEvent(QMouseEvent *) {}
void MyGraphicsView::wheelEvent(QWheelEvent *) {}
void MyGraphicsView::drawForeground(QPainter *, const QRectF &) {}
