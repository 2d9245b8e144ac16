#include "myscene.h"

#include "mcmchar.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QRubberBand>

MyScene::MyScene()
    : QGraphicsScene(nullptr),
      colorTable{QColor(0, 0, 0), QColor(127, 127, 127), QColor(255, 255, 255),
                 QColor(127, 127, 127)}
{
    connect(this, &QGraphicsScene::selectionChanged, this, &MyScene::updateInputText);
}

MyScene::~MyScene()
{
    delete picture;
}

void MyScene::setView(QGraphicsView *v)
{
    view = v;
}

// TODO(scene): selection, moves, drops.
void MyScene::changeItemColor(int, int, int, char) {}
void MyScene::dragEnterEvent(QGraphicsSceneDragDropEvent *) {}
void MyScene::dragMoveEvent(QGraphicsSceneDragDropEvent *) {}
void MyScene::dragLeaveEvent(QGraphicsSceneDragDropEvent *) {}
void MyScene::dropEvent(QGraphicsSceneDragDropEvent *) {}
void MyScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mousePressEvent(event);
}
void MyScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseMoveEvent(event);
}
void MyScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseReleaseEvent(event);
}
void MyScene::drawForeground(QPainter *, const QRectF &) {}
