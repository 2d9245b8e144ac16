#include "myscene.h"

#include "mcmchar.h"

// TODO(picture): picture placement mode.
void MyScene::eyedropperSwitch(bool, int) {}
void MyScene::eyedropperColorRange(int) {}
void MyScene::reverseColor() {}
void MyScene::keepRadio(bool) {}
void MyScene::redoImage() {}
void MyScene::undoImage() {}
void MyScene::eraserTool(bool, int, int) {}
void MyScene::saveImage(bool) {}
void MyScene::previewMode(bool) {}
void MyScene::addEditImage(QPixmap, QPointF) {}
QPointF MyScene::mapToImage(QPointF rel) const { return rel; }
void MyScene::pushImageUndo() {}
void MyScene::drawPictureLayer(QPainter *) {}
bool MyScene::picturePress(QGraphicsSceneMouseEvent *) { return false; }
bool MyScene::pictureMove(QGraphicsSceneMouseEvent *) { return false; }
void MyScene::pictureReleaseHandles(QGraphicsSceneMouseEvent *) {}
void MyScene::pictureReleaseCommit(QGraphicsSceneMouseEvent *) {}
