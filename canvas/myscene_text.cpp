#include "myscene.h"

#include "mcmchar.h"

// TODO(text): text placement mode.
void MyScene::addInputText() {}
void MyScene::inputTextChanged(QString) {}
void MyScene::fromZero(bool) {}
void MyScene::saveInputText(bool) {}
void MyScene::updateInputText() {}
void MyScene::renderInputText(QPainter *, QPainterPath *) {}
void MyScene::drawTextLayer(QPainter *) {}
