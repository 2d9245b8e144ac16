#ifndef PAGESCENE_H
#define PAGESCENE_H

#include "mcmchar.h"
#include "myscene.h"

#include <QList>

// A scene set up as the main window sets it up: one page of 256 cells whose
// outline requests reach the scene.
struct PageScene
{
    MyScene scene;
    QList<McmChar *> cells;

    PageScene()
    {
        scene.setSceneRect(0, 0, 192, 288);
        for (int i = 0; i < 256; ++i) {
            auto *cell = new McmChar;
            cell->setPageIndex(0);
            cell->setIndex(i);
            cell->updatePos();
            QObject::connect(cell, &McmChar::requestChangeColor, &scene, &MyScene::changeItemColor);
            scene.addItem(cell);
            cells << cell;
        }
    }

    void select(const QList<int> &indexes)
    {
        scene.clearSelection();
        for (int i : indexes)
            cells[i]->setSelected(true);
    }
};

inline bool hasWhite(const McmChar *cell)
{
    for (int x = 0; x < McmChar::Width; ++x)
        for (int y = 0; y < McmChar::Height; ++y)
            if (cell->pixel(x, y) == 2)
                return true;
    return false;
}

#endif // PAGESCENE_H
