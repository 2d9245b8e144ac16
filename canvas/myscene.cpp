#include "myscene.h"

#include "mcmchar.h"
#include "plainfile.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QFile>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRubberBand>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int PageCells = McmChar::PageCells;
constexpr int Columns = McmChar::Columns;

McmChar *asCell(QGraphicsItem *item)
{
    return static_cast<McmChar *>(item);
}

// For every selected cell, the unselected cell that sits d indexes before it.
// True when each selected cell has one; targets then lists them.
bool swapTargets(const QList<QGraphicsItem *> &items, int d, QList<McmChar *> *targets)
{
    int selected = 0;
    int found = 0;
    for (QGraphicsItem *s : items) {
        if (!s->isSelected())
            continue;
        ++selected;
        const int want = asCell(s)->index() - d;
        for (QGraphicsItem *u : items) {
            if (!u->isSelected() && asCell(u)->index() == want) {
                ++found;
                if (targets)
                    targets->append(asCell(u));
                break;
            }
        }
    }
    return found == selected;
}

// Moves the selected cells, in their order, behind cell t and closes up the rest.
void insertSelection(const QList<QGraphicsItem *> &all, int t)
{
    QList<McmChar *> cells;
    for (QGraphicsItem *item : all)
        cells.append(asCell(item));
    std::stable_sort(cells.begin(), cells.end(),
                     [](const McmChar *a, const McmChar *b) { return a->index() < b->index(); });

    int p = t + 1;
    QList<McmChar *> selected;
    QList<McmChar *> order;
    for (McmChar *cell : std::as_const(cells)) {
        if (cell->index() < 0 || cell->index() >= PageCells)
            continue;
        if (cell->isSelected()) {
            selected.append(cell);
            if (cell->index() < t)
                --p;
        } else {
            order.append(cell);
        }
    }
    p = qMin(p, order.size());
    for (int k = 0; k < selected.size(); ++k)
        order.insert(p + k, selected.at(k));
    for (int i = 0; i < order.size(); ++i) {
        order.at(i)->setIndex(i);
        order.at(i)->updatePos();
    }
}

// Moves every selected cell d indexes back; the cell found there takes its place.
void exchangeSelection(const QList<QGraphicsItem *> &all, int d)
{
    for (QGraphicsItem *item : all) {
        if (!item->isSelected())
            continue;
        McmChar *s = asCell(item);
        const int c = s->index();
        if (McmChar *target = MyScene::cellWithIndex(all, c - d)) {
            target->setIndex(c);
            target->updatePos();
        }
        s->setIndex(c - d);
        s->updatePos();
    }
}

// The two brackets of the insertion marker behind cell t: the right edge of
// slot t and the left edge of slot t + 1, each with short ticks inward.
QList<QLineF> insertionMarker(int t)
{
    const QPointF end = McmChar::slotPos(t) + QPointF(McmChar::Width, 0);
    const QPointF start = McmChar::slotPos(t + 1);
    const qreal h = McmChar::Height;
    return {QLineF(end + QPointF(-2, 0), end),
            QLineF(end, end + QPointF(0, h)),
            QLineF(end + QPointF(-2, h), end + QPointF(0, h)),
            QLineF(start, start + QPointF(2, 0)),
            QLineF(start, start + QPointF(0, h)),
            QLineF(start + QPointF(0, h), start + QPointF(2, h))};
}

} // namespace

// Whether the pointer stayed within the platform's drag distance of the press.
static bool withinClickDistance(const QGraphicsSceneMouseEvent *event)
{
    return (event->screenPos() - event->buttonDownScreenPos(Qt::LeftButton)).manhattanLength()
           < QApplication::startDragDistance();
}

// The band is a child of the view, not of its viewport: scene points are
// taken through the viewport and then past the view's frame.
static QPoint bandPoint(const QGraphicsView *view, QPointF scenePos)
{
    return view->mapFromScene(scenePos) + view->viewport()->pos();
}

MyScene::MyScene()
    : QGraphicsScene(nullptr),
      colorTable{QColor(0, 0, 0), QColor(127, 127, 127), QColor(255, 255, 255),
                 QColor(127, 127, 127)}
{
    connect(this, &QGraphicsScene::selectionChanged, this, &MyScene::updateInputText);
}

MyScene::~MyScene()
{
    // The base destructor drops the selection as it deletes the cells; by
    // then no receiver, this scene included, may hear of it.
    disconnect(this, &QGraphicsScene::selectionChanged, nullptr, nullptr);
    delete picture;
}

McmChar *MyScene::cellWithIndex(const QList<QGraphicsItem *> &items, int index)
{
    for (QGraphicsItem *item : items)
        if (static_cast<McmChar *>(item)->index() == index)
            return static_cast<McmChar *>(item);
    return nullptr;
}

void MyScene::setView(QGraphicsView *v)
{
    view = v;
    viewCursor = nullptr;
}

bool MyScene::event(QEvent *event)
{
    if (event->type() == QEvent::GraphicsSceneLeave) {
        pointerInView = false;
        updateHover();
    }
    return QGraphicsScene::event(event);
}

void MyScene::updateHover()
{
    QGraphicsItem *under = nullptr;
    if (pointerInView && !pictureTakesPointer(pointerAt))
        under = itemAt(pointerAt, QTransform());
    McmChar *cell = under ? asCell(under) : nullptr;
    if (cell == hoverCell)
        return;
    if (hoverCell)
        hoverCell->setHovered(false);
    hoverCell = cell;
    if (cell)
        cell->setHovered(true);
}

void MyScene::setViewCursor(const char *path, int hotX, int hotY)
{
    // The pointer moves at every step and the cursor seldom changes; each
    // new cursor is a trip to the window system.
    if (!view)
        return;
    if (viewCursor && qstrcmp(viewCursor, path) == 0 && view->cursor() == shownCursor)
        return;
    const QPixmap pixmap(QString::fromLatin1(path));
    // Without the picture the cursor would be a broken bitmap cursor.
    shownCursor = pixmap.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(pixmap, hotX, hotY);
    viewCursor = path;
    view->setCursor(shownCursor);
}

void MyScene::changeItemColor(int id, int x, int y, char v)
{
    const QList<QGraphicsItem *> selection = selectedItems();
    for (QGraphicsItem *item : selection) {
        McmChar *cell = asCell(item);
        if (cell->index() != id)
            continue;
        const unsigned char old = cell->pixel(x, y);
        if ((v == 0 && old == 1) || (v == 1 && old == 0)) {
            cell->setPixel(x, y, static_cast<unsigned char>(v));
            cell->update();
        }
    }
}

void MyScene::dragEnterEvent(QGraphicsSceneDragDropEvent *) {}

void MyScene::dragMoveEvent(QGraphicsSceneDragDropEvent *) {}

void MyScene::dragLeaveEvent(QGraphicsSceneDragDropEvent *) {}

void MyScene::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    // A drag brings the pointer in without a move; the drop shows where it is.
    pointerAt = event->scenePos();
    pointerInView = true;
    const QMimeData *data = event->mimeData();
    if (data && data->hasUrls()) {
        QString path;
        const QList<QUrl> urls = data->urls();
        for (const QUrl &url : urls)
            path = url.toLocalFile();
        if (QFile::exists(path)) {
            if (path.right(4).toUpper() == QLatin1String(".MCM")) {
                emit populateScene(path);
            } else {
                const QPixmap pixmap = loadPicture(path);
                if (!pixmap.isNull()) {
                    addEditImage(pixmap, event->scenePos());
                    return;
                }
                qDebug("Can't load file as image");
            }
        }
    } else if (data && data->hasImage()) {
        qDebug("this is a image data");
    }
    // A drop that loads nothing leaves a placement in progress as it was; a
    // font that loads ends it (the window sees to that).
    updateHover();
}

void MyScene::endPress()
{
    const bool underWay =
        pressed || resizingPicture || movingPicture || erasing || tickPressed || crossPressed;
    if (!underWay || !view)
        return;
    // Through the view, as a real release comes: the view forgets its press
    // too, and the grabbed cell hears its release.
    const QPoint at = view->mapFromScene(pointerAt);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, pointerModifiers);
    QCoreApplication::sendEvent(view->viewport(), &release);
}

void MyScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    pointerAt = event->scenePos();
    pointerInView = true;
    pointerModifiers = event->modifiers();
    if (event->button() != Qt::LeftButton) {
        QGraphicsScene::mousePressEvent(event);
        showHoverAfterBase();
        return;
    }
    if (picturePress(event)) {
        // The picture now takes the pointer.
        updateHover();
        return;
    }

    pressed = true;
    const QPointF pos = event->scenePos();
    QGraphicsItem *item = itemAt(pos, QTransform());
    if (item) {
        pressOffset = pos - (item->pos() + QPointF(6, 9));
        pressIndex = asCell(item)->index();
    }
    if (event->modifiers() & Qt::ControlModifier) {
        // Qt's own handling would keep the selection here; a band begun
        // off the cells starts afresh.
        if (!item)
            clearSelection();
        rubberOrigin = pos;
        qDebug("ctrl pressed: %f,%f", pos.x(), pos.y());
        if (view) {
            if (!rubberBand) {
                rubberBand = new QRubberBand(QRubberBand::Rectangle, view);
                QPalette palette;
                palette.setBrush(QPalette::Highlight, QBrush(QColor(255, 149, 0)));
                rubberBand->setPalette(palette);
            }
            rubberBand->setGeometry(QRect(bandPoint(view, pos), QSize()));
            rubberBand->show();
        }
    }
    QGraphicsScene::mousePressEvent(event);
    showHoverAfterBase();
}

// The second press of a quick pair arrives only as a double click; it is a
// press all the same, or a drag begun with it would bypass the move state.
void MyScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    mousePressEvent(event);
}

void MyScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF pos = event->scenePos();
    QGraphicsItem *hovered = itemAt(pos, QTransform());
    const int index = hovered ? asCell(hovered)->index() : -1;
    if (index != hoverIndex) {
        hoverIndex = index;
        emit showMcmcharId(index);
    }
    pointerAt = pos;
    pointerInView = true;
    pointerModifiers = event->modifiers();
    if (!pictureMode)
        setViewCursor(":/rcs/cursor.png", 5, 0);
    // Without a press the base handling would only send hover events, and
    // the look they set is the scene's to give.
    if (!(pictureMode && pictureMove(event)) && pressed)
        pressedMove(event);
    // After the step, so that a dragged cell is under the pointer by now.
    updateHover();
}

// A move while a press of the cells is under way: a band step or a drag step.
void MyScene::pressedMove(QGraphicsSceneMouseEvent *event)
{
    const QPointF pos = event->scenePos();
    if (rubberBand && !rubberBand->isHidden()) {
        if (event->modifiers() & Qt::ControlModifier) {
            // A hand never holds still: a Ctrl+click that wobbles is no band yet.
            if (!bandStepped && withinClickDistance(event))
                return;
            bandStepped = true;
            rubberBand->setGeometry(
                QRect(bandPoint(view, rubberOrigin), bandPoint(view, pos)).normalized());
            QPainterPath area;
            area.addRect(QRectF(rubberOrigin, pos).normalized());
            setSelectionArea(area, Qt::ReplaceSelection, Qt::IntersectsItemShape, QTransform());
            return;
        }
        rubberBand->hide();
    }

    swapMode = event->modifiers() & Qt::ShiftModifier;
    dropTarget = -1;
    // The base handling below selects the cell it drags. Selected now, that
    // cell counts in this step's drop target and the release moves what
    // followed the pointer, also when a Ctrl press left it unselected.
    QGraphicsItem *grabbed = mouseGrabberItem();
    if (grabbed && (event->buttons() & Qt::LeftButton))
        grabbed->setSelected(true);
    const QList<QGraphicsItem *> selection = selectedItems();
    if (!selection.isEmpty()) {
        moved = true;
        const QPointF centre = pos - pressOffset;
        const int row = static_cast<int>(centre.y() / McmChar::Height);
        const int col = static_cast<int>(centre.x() / McmChar::Width + 0.5) - 1;
        int t = -1;
        // A press off the cells grabbed none, so nothing follows the mouse to be dropped.
        if (pressIndex != -1 && row >= 0 && row <= 15 && col >= -1 && col <= 16)
            t = row * Columns + col;
        for (QGraphicsItem *item : selection) {
            const int i = asCell(item)->index();
            if (i == t || i == t + 1) {
                t = -1;
                break;
            }
        }
        dropTarget = t;
    }
    QGraphicsScene::mouseMoveEvent(event);
    updateMarks();
}

void MyScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    pointerAt = event->scenePos();
    pointerInView = true;
    if (event->button() != Qt::LeftButton) {
        QGraphicsScene::mouseReleaseEvent(event);
        showHoverAfterBase();
        return;
    }
    pictureReleaseHandles(event);

    if (rubberBand) {
        // A Ctrl+click that wobbled less than a drag is released where it was
        // pressed, so the cell's own release toggles it.
        if (!rubberBand->isHidden() && !bandStepped && withinClickDistance(event))
            event->setScenePos(event->buttonDownScenePos(Qt::LeftButton));
        rubberBand->hide();
    }

    const QList<QGraphicsItem *> all = items();
    if (dropTarget != -1) {
        if (!swapMode) {
            emit charsetChangging();
            insertSelection(all, dropTarget);
        } else {
            // Without a pressed cell there is no offset to exchange by.
            swapValid = pressIndex != -1 && swapTargets(all, pressIndex - dropTarget, nullptr);
            if (swapValid) {
                emit charsetChangging();
                exchangeSelection(all, pressIndex - dropTarget);
            }
        }
    }

    // Every cell goes back on its slot, whether or not a drag step was
    // counted: nothing the base handling dragged may stay between slots.
    // A cell put back repaints itself; the marks need the whole page.
    for (QGraphicsItem *item : all)
        asCell(item)->updatePos();
    if (moved)
        update();
    // Announced once every cell is back on its slot, so the detail view
    // centres on where the cell lives, not where it was dropped.
    if (dropTarget != -1)
        emit selectionChanged();

    pictureReleaseCommit(event);

    resizingPicture = false;
    moved = false;
    swapMode = false;
    swapValid = false;
    pressed = false;
    bandStepped = false;
    movingPicture = false;
    erasing = false;
    tickPressed = false;
    crossPressed = false;
    pressIndex = -1;
    dropTarget = -1;

    QGraphicsScene::mouseReleaseEvent(event);
    showHoverAfterBase();
}

// The base press handling (with no grab under way) and release handling
// (after one) send hover events of their own, for the cell they find under
// the pointer; only the scene's choice keeps the look.
void MyScene::showHoverAfterBase()
{
    updateHover();
    const QList<QGraphicsItem *> all = items();
    for (QGraphicsItem *item : all)
        asCell(item)->setHovered(asCell(item) == hoverCell.data());
}

QRectF MyScene::marksRect() const
{
    QRectF area;
    const QList<QGraphicsItem *> selection = selectedItems();
    for (QGraphicsItem *item : selection)
        area |= item->sceneBoundingRect();
    if (dropTarget >= 0 && dropTarget < PageCells) {
        if (!swapMode) {
            const QList<QLineF> lines = insertionMarker(dropTarget);
            for (const QLineF &line : lines)
                area |= QRectF(line.p1(), line.p2()).normalized();
        } else if (pressIndex != -1) {
            // The cells a swap would exchange with sit in the slots the
            // selection would move to.
            const int d = pressIndex - dropTarget;
            for (QGraphicsItem *item : selection)
                area |= QRectF(McmChar::slotPos(asCell(item)->index() - d),
                               QSizeF(McmChar::Width, McmChar::Height));
        }
    }
    return area;
}

void MyScene::updateMarks()
{
    const QRectF now = marksRect();
    updateArea(now | drawnMarks);
    drawnMarks = now;
}

// Only the set view draws the marks and the placement layers; the detail
// view needs no repaint for them.
void MyScene::updateArea(const QRectF &area)
{
    if (area.isEmpty())
        return;
    // The pens are a device pixel or a scene unit wide and straddle the edges.
    const QRectF wide = area.adjusted(-2, -2, 2, 2);
    if (!view) {
        update(wide);
        return;
    }
    view->viewport()->update(view->mapFromScene(wide).boundingRect().adjusted(-2, -2, 2, 2));
}

void MyScene::drawForeground(QPainter *painter, const QRectF &exposed)
{
    const QList<QGraphicsItem *> selection = selectedItems();

    painter->save();
    if (!selection.isEmpty()) {
        QPainterPath outline;
        for (QGraphicsItem *item : selection)
            outline.addPolygon(item->mapToScene(item->boundingRect()));
        QPen pen(QColor(0, 122, 255));
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(outline);
    }
    painter->restore();

    painter->save();
    if (dropTarget >= 0 && dropTarget < PageCells) {
        const QColor red(255, 58, 47);
        if (!swapMode) {
            painter->setPen(QPen(red, 1));
            const QList<QLineF> lines = insertionMarker(dropTarget);
            for (const QLineF &line : lines)
                painter->drawLine(line);
        } else {
            QList<McmChar *> targets;
            swapValid = pressIndex != -1
                && swapTargets(items(), pressIndex - dropTarget, &targets);
            if (swapValid) {
                QPen pen(red);
                pen.setCosmetic(true);
                painter->setPen(pen);
                QColor fill = red;
                fill.setAlpha(30);
                painter->setBrush(fill);
                for (McmChar *cell : std::as_const(targets))
                    painter->drawRect(cell->sceneBoundingRect());
            }
        }
    }
    painter->restore();

    if (pictureMode && picture) {
        painter->save();
        drawPictureLayer(painter, exposed);
        painter->restore();
    }
    if (textMode) {
        painter->save();
        drawTextLayer(painter);
        painter->restore();
    }
}
