/*
 * Places a dropped picture over the page's cells and writes it into them. addEditImage turns the
 * picture to grey and enters picture mode; the scene's mouse handlers then pass presses, moves and
 * releases to picturePress, pictureMove, pictureReleaseHandles and pictureReleaseCommit, which
 * move, resize, recolour or paint the picture. Every change first pushes the previous picture with
 * its committed size and place onto pictureUndo, and stepPicture moves states between the undo and
 * redo stacks. saveImage ends the placement, writing each overlapped cell pixel from the picture
 * or dropping the picture after a question; drawPictureLayer shows either the framed picture with
 * its handles or a preview of what a commit would write.
 */
#include "myscene.h"

#include "mcmchar.h"

#include <QCursor>
#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Rounds halves upward, also for negatives: -0.5 becomes 0 and -1.5 becomes -1, unlike std::round.
double roundHalfUp(double v)
{
    return std::floor(v + 0.5);
}

// Both coordinates rounded; false when the point lies outside a picture of
// the given size (or is not a number), so callers never index out of it.
bool roundedPixel(const QPointF &p, const QSize &size, QPoint *out)
{
    // Example: with width 192, x = 191.4 rounds to 191 and is inside, while 191.5 rounds to 192
    // and is outside; -0.4 rounds to 0 and is inside.
    const double x = roundHalfUp(p.x());
    const double y = roundHalfUp(p.y());
    // Written as a negated conjunction so that a NaN coordinate, for which every comparison is
    // false, also returns false.
    if (!(x >= 0 && x < size.width() && y >= 0 && y < size.height()))
        return false;
    *out = QPoint(int(x), int(y));
    return true;
}

// Pixel value a picture pixel is written as: transparent, black or white.
int quantise(QRgb c, int n)
{
    // Only the red channel is tested; addEditImage stores pictures as grey, so red stands for all
    // three channels.
    const int g = qRed(c);
    // Example with n = 10: alpha 8 gives 1; alpha 255 with red 5 gives 0, with red 250 gives 2,
    // and with red 128 falls through to 1.
    if (qAlpha(c) <= n)
        return 1;
    if (-n <= g && g <= n)
        return 0;
    if (255 - n <= g && g <= 255 + n)
        return 2;
    return 1;
}

bool hasArea(const QSizeF &s)
{
    return s.width() > 0 && s.height() > 0;
}

QRectF resizeHandle(const QSizeF &s)
{
    // Each handle is an 8 by 8 square centred on a corner of the picture, in coordinates relative
    // to its top-left; this one sits on the bottom-right corner.
    return QRectF(s.width() - 4, s.height() - 4, 8, 8);
}

QRectF saveHandle()
{
    return QRectF(-4, -4, 8, 8);
}

QRectF discardHandle(const QSizeF &s)
{
    return QRectF(s.width() - 4, -4, 8, 8);
}

// Cells a commit rewrites: those overlapping the picture, not merely touching it.
QList<QGraphicsItem *> cellsUnder(const QGraphicsScene &scene, const QPointF &pos,
                                  const QSizeF &size)
{
    if (!hasArea(size))
        return {};
    // IntersectsItemBoundingRect keeps every item whose bounding rectangle meets the picture's
    // rectangle.
    return scene.items(QRectF(pos, size), Qt::IntersectsItemBoundingRect);
}

} // namespace

void MyScene::eyedropperSwitch(bool on_off, int id)
{
    eyedropperOn = on_off;
    eyedropperColorId = id;
    // The pointer's place may now mean another tool cursor or a different hovered cell, so hover
    // is worked out again.
    updateHover();
}

void MyScene::eyedropperColorRange(int range)
{
    colourRange = range;
    // The range changes how quantise splits pixels, so only the preview, which shows quantised
    // values, needs repainting.
    if (previewOn)
        update();
}

void MyScene::reverseColor()
{
    if (!pictureMode || !picture)
        return;
    pushImageUndo();
    // InvertRgb leaves alpha as it is, so transparent parts stay transparent; the pixels before
    // inversion were pushed for undo first.
    picture->invertPixels(QImage::InvertRgb);
    update();
}

void MyScene::keepRadio(bool keep)
{
    keepRatio = keep;
    // The size at the moment the option is set becomes the ratio later resizes keep.
    ratioSize = pictureSize;
}

void MyScene::redoImage()
{
    stepPicture(pictureRedo, pictureUndo, &MyScene::redoEnabled, &MyScene::undoEnabled);
}

void MyScene::undoImage()
{
    stepPicture(pictureUndo, pictureRedo, &MyScene::undoEnabled, &MyScene::redoEnabled);
}

// One step of the picture's history: the state now goes onto the other stack.
void MyScene::stepPicture(QStack<PictureState> &from, QStack<PictureState> &to,
                          void (MyScene::*fromEnabled)(bool), void (MyScene::*toEnabled)(bool))
{
    if (!pictureMode || !picture || from.isEmpty())
        return;
    // The state shown now, with its present size and place, goes onto the opposite stack so the
    // step can be reversed.
    to.push(PictureState{*picture, pictureSize, picturePos});
    emit (this->*toEnabled)(true);
    const PictureState s = from.pop();
    *picture = s.image;
    // The restored size and place also become the committed ones, which later pushImageUndo calls
    // record as the state before a change.
    pictureSize = committedSize = s.size;
    picturePos = committedPos = s.pos;
    update();
    updateHover();
    // The button for this direction is switched off only once its stack has no step left.
    if (from.isEmpty())
        emit (this->*fromEnabled)(false);
}

void MyScene::eraserTool(bool on_off, int colorId, int width)
{
    eraserOn = on_off;
    eraserColorId = colorId;
    eraserWidth = width;
    updateHover();
}

void MyScene::saveImage(bool save)
{
    // Only a placement in progress is saved or discarded.
    if (!pictureMode || !picture)
        return;
    if (save) {
        pictureMode = false;
        emit editImage(false, QPoint(0, 0));
        emit charsetChangging();
        // The cells are collected before any pixel is written; the picture geometry used is the
        // one shown, committed or not.
        const QList<QGraphicsItem *> cells = cellsUnder(*this, picturePos, pictureSize);
        for (QGraphicsItem *item : cells) {
            McmChar *cell = static_cast<McmChar *>(item);
            for (int x = 0; x < McmChar::Width; ++x)
                for (int y = 0; y < McmChar::Height; ++y)
                    cell->setPixel(x, y, writtenValue(cell->pos() + QPointF(x, y)));
        }
    } else {
        // A picture changed since it was placed has at least one undo step; only then is the user
        // asked, and any answer other than yes keeps the placement going.
        if (!pictureUndo.isEmpty()) {
            qDebug("warning: the image has been changed");
            const QMessageBox::StandardButton answer = QMessageBox::warning(
                nullptr, QStringLiteral("提示"), QStringLiteral("删除图像?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
            if (answer != QMessageBox::Yes)
                return;
        }
        pictureMode = false;
        emit editImage(false, QPoint(0, 0));
    }
    // After either ending, the history of this placement no longer applies, so both stacks are
    // emptied and both buttons disabled.
    pictureRedo.clear();
    pictureUndo.clear();
    emit undoEnabled(false);
    emit redoEnabled(false);
    update();
    updateHover();
}

void MyScene::endPicturePlacement()
{
    // The dialog closes with the placement: nothing may commit a picture no
    // longer shown.
    if (!pictureMode)
        return;
    // Unlike saveImage this neither writes cells nor clears the history; the next addEditImage
    // clears the history.
    pictureMode = false;
    emit editImage(false, QPoint(0, 0));
    update();
    updateHover();
}

void MyScene::previewMode(bool on)
{
    previewOn = on;
    update();
}

void MyScene::addEditImage(QPixmap pixmap, QPointF pos)
{
    // A placement under way is replaced; its picture is freed before the new one is made.
    delete picture;
    const QImage source = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Only the top-left 192 by 288 pixels of the source are kept.
    picture = new QImage(qMin(source.width(), 192), qMin(source.height(), 288),
                         QImage::Format_ARGB32);
    for (int x = 0; x < picture->width(); ++x)
        for (int y = 0; y < picture->height(); ++y) {
            const QRgb c = source.pixel(x, y);
            // The weights 11, 16 and 5 sum to 32, so the shift by 5 divides by their sum: white
            // stays 255, and red 200, green 100, blue 0 give 3800 >> 5 = 118.
            const uint g = (11 * qRed(c) + 16 * qGreen(c) + 5 * qBlue(c)) >> 5;
            picture->setPixel(x, y, uint(qAlpha(c)) << 24 | g << 16 | g << 8 | g);
        }
    committedPos = picturePos = pos;
    pictureSize = committedSize = QSizeF(picture->size());
    pictureMode = true;
    // Each new placement starts with the picture dragged by the hand, not painted, picked from or
    // previewed.
    eyedropperOn = eraserOn = previewOn = false;
    update();
    updateHover();
    pictureUndo.clear();
    pictureRedo.clear();
    emit undoEnabled(false);
    emit redoEnabled(false);
    // The dialog goes beside the view at the picture's height in page pixels.
    QPoint pt(view ? view->width() : 0, int(pos.y()));
    if (view)
        pt = view->mapToGlobal(pt);
    emit editImage(true, pt);
}

int MyScene::writtenValue(const QPointF &cellPixel) const
{
    QPoint p;
    // The scene point is made relative to the picture, scaled to image pixels and rounded; a point
    // off the image or off a picture without area gives 1.
    return roundedPixel(mapToImage(cellPixel - picturePos), picture->size(), &p)
               ? quantise(picture->pixel(p), colourRange)
               : 1;
}

QPointF MyScene::mapToImage(QPointF rel) const
{
    // A picture squeezed to no area has no pixel under any point.
    if (!picture || !hasArea(pictureSize))
        return QPointF(-1, -1);
    // Example: a 192 by 288 picture shown at 96 by 144 maps rel (10, 20) to image point (20, 40).
    return QPointF(rel.x() * picture->width() / pictureSize.width(),
                   rel.y() * picture->height() / pictureSize.height());
}

void MyScene::pushImageUndo()
{
    pushImageUndo(*picture);
}

void MyScene::pushImageUndo(const QImage &before)
{
    // The pixels given are paired with the committed geometry, so undo restores the picture and
    // the size and place that went with it before the change.
    pictureUndo.push(PictureState{before, committedSize, committedPos});
    emit undoEnabled(true);
    // Any new change makes the redo steps stale, so they are dropped.
    pictureRedo.clear();
    emit redoEnabled(false);
}

void MyScene::drawPictureLayer(QPainter *painter, const QRectF &exposed)
{
    // Lines a device pixel wide straddle their rectangles' edges, and the
    // smoothed picture reaches a pixel beyond each of its own.
    const QRectF near = exposed.adjusted(-2, -2, 2, 2);
    const double w = pictureSize.width();
    const double h = pictureSize.height();
    // Example: a picture resized to 95.6 by 40.2 is drawn as 96 by 40 pixels.
    const QSize displaySize(int(roundHalfUp(w)), int(roundHalfUp(h)));

    if (previewOn) {
        QImage display;
        if (!picture->isNull() && !displaySize.isEmpty())
            display = picture->scaled(displaySize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // The cells the commit rewrites show what it writes into them, which
        // the scaled picture only comes near; the scaled picture shows only
        // where it reaches beyond them.
        const QList<QGraphicsItem *> cells = cellsUnder(*this, picturePos, pictureSize);
        // The cells stand on a grid, so those under the picture fill a rectangle.
        QRectF rewritten;
        for (const QGraphicsItem *cell : cells)
            rewritten |= cell->sceneBoundingRect();
        // Picture pixels are painted one by one, skipping those outside the exposed area and those
        // inside the rewritten cells, which the loop below paints.
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                const QRectF at(picturePos + QPointF(x, y), QSizeF(1, 1));
                if (!at.intersects(near) || rewritten.contains(at))
                    continue;
                // A pixel beyond the scaled image, as where rounding made it smaller, shows the
                // value 1.
                const QRgb c = display.valid(x, y) ? display.pixel(x, y) : 0;
                const int v = display.valid(x, y) ? quantise(c, colourRange) : 1;
                painter->fillRect(at, colorTable[v]);
            }
        for (const QGraphicsItem *cell : cells) {
            if (!cell->sceneBoundingRect().intersects(near))
                continue;
            for (int x = 0; x < McmChar::Width; ++x)
                for (int y = 0; y < McmChar::Height; ++y) {
                    const QPointF at = cell->pos() + QPointF(x, y);
                    // The same writtenValue as saveImage is used, so the preview shows exactly the
                    // values a commit would write.
                    painter->fillRect(QRectF(at, QSizeF(1, 1)), colorTable[writtenValue(at)]);
                }
        }
        return;
    }

    QPainterPath outline;
    const QList<QGraphicsItem *> cells = cellsUnder(*this, picturePos, pictureSize);
    // The overlapped cells are outlined, so the user sees which cells a commit rewrites.
    for (const QGraphicsItem *cell : cells)
        if (cell->sceneBoundingRect().intersects(near))
            outline.addRect(cell->sceneBoundingRect());
    QPen outlinePen(QColor(255, 58, 47));
    // A cosmetic pen stays one device pixel wide at any view zoom.
    outlinePen.setCosmetic(true);
    painter->setPen(outlinePen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(outline);

    painter->translate(picturePos);
    // Any change of the picture's pixels gives it a new cache key.
    if (pictureShownKey != picture->cacheKey() || pictureShownSize != displaySize) {
        QImage display;
        if (!picture->isNull() && !displaySize.isEmpty())
            display = picture->scaled(displaySize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        pictureShown = QPixmap::fromImage(display);
        pictureShownKey = picture->cacheKey();
        pictureShownSize = displaySize;
    }
    if (erasing && !eraserPath.isEmpty() && !pictureShown.isNull()) {
        // The pending stroke goes whole over a copy of the whole picture: a
        // thin line cut at the edge of a part takes other pixels inside it,
        // so a repaint of part of the stroke would show what no full one does.
        QPixmap stroked = pictureShown.copy();
        {
            QPainter stroke(&stroked);
            stroke.setPen(QPen(colorTable[eraserColorId], eraserWidth));
            // The stroke points are relative to the picture's top-left, matching the painter
            // translated to picturePos.
            stroke.drawPolyline(eraserPath.constData(), int(eraserPath.size()));
        }
        painter->drawPixmap(0, 0, stroked);
    } else {
        painter->drawPixmap(0, 0, pictureShown);
    }

    painter->setPen(QPen(QColor(29, 105, 241), 1.0));
    // The frame uses the truncated size while the picture was drawn at the rounded one, so they
    // can differ by one pixel.
    painter->drawRect(QRect(0, 0, int(w), int(h)));

    const int W = int(w);
    const int H = int(h);
    // The three pictures are drawn on the same corner squares that saveHandle, discardHandle and
    // resizeHandle test.
    painter->drawPixmap(QRect(-4, -4, 8, 8), QPixmap(QStringLiteral(":/rcs/tick2.png")));
    painter->drawPixmap(QRect(W - 4, -4, 8, 8), QPixmap(QStringLiteral(":/rcs/cross2.png")));
    painter->drawPixmap(QRect(W - 4, H - 4, 8, 8), QPixmap(QStringLiteral(":/rcs/resize.png")));
}

bool MyScene::picturePress(QGraphicsSceneMouseEvent *event)
{
    if (!pictureMode || !picture)
        return false;
    const QPointF rel = event->scenePos() - picturePos;
    // A handle press belongs to the handle alone: the cell beneath it is
    // neither selected nor grabbed, so nothing can be dragged off its slot.
    if (resizeHandle(pictureSize).contains(rel)) {
        resizingPicture = true;
    } else if (saveHandle().contains(rel)) {
        tickPressed = true;
    } else if (discardHandle(pictureSize).contains(rel)) {
        crossPressed = true;
    } else if (!QRectF(picturePos, pictureSize).contains(event->scenePos())) {
        // A press outside the picture and its handles returns false, so the ordinary cell press
        // handling runs.
        return false;
    } else if (eyedropperOn) {
        pickColour(rel);
    } else if (eraserOn) {
        erasing = true;
    } else {
        pictureDragOffset = rel;
        movingPicture = true;
        // The grab cursor's hot spot is its centre, at 8, 8.
        setViewCursor(":/rcs/handGrab.png", 8, 8);
    }
    event->accept();
    return true;
}

void MyScene::pickColour(const QPointF &rel)
{
    QPoint p;
    const QColor picked = roundedPixel(mapToImage(rel), picture->size(), &p)
                              ? QColor::fromRgba(picture->pixel(p))
                              : QColor(Qt::transparent);
    emit eyedroppedColor(picked);

    const QImage before = *picture;
    const QRgb target = colorTable[eyedropperColorId].rgba();
    const int n = colourRange;
    bool replaced = false;
    // Every pixel of the whole picture is tested, not only those connected to the picked one.
    for (int x = 0; x < picture->width(); ++x)
        for (int y = 0; y < picture->height(); ++y) {
            const QRgb c = picture->pixel(x, y);
            // Pixels already of the target colour do not count as matches, so picking again on the
            // same shade adds no empty undo step.
            const bool match = picked.alpha() == 0
                                   ? qAlpha(c) == 0
                                   : picked.red() - n <= qRed(c) && qRed(c) <= picked.red() + n
                                         && c != target;
            if (match) {
                picture->setPixel(x, y, target);
                replaced = true;
            }
        }
    // The copy taken before the loop goes onto the undo stack, and only when at least one pixel
    // changed.
    if (replaced)
        pushImageUndo(before);
    update();
}

bool MyScene::pictureMove(QGraphicsSceneMouseEvent *event)
{
    if (!picture)
        return false;
    const QPointF rel = event->scenePos() - picturePos;
    if (resizingPicture || movingPicture || erasing) {
        if (resizingPicture) {
            // The new size is the pointer's distance from the picture's top-left, so the corner
            // there stays fixed.
            const double dx = std::abs(rel.x());
            const double dy = std::abs(rel.y());
            // A ratio without area cannot be kept; such a resize goes free.
            if (keepRatio && hasArea(ratioSize)) {
                // The smaller scale factor wins so the picture never passes the pointer: ratio 100
                // by 50 with the pointer at (80, 60) gives s = 0.8 and a size of 80 by 40.
                const double s = qMin(dx / ratioSize.width(), dy / ratioSize.height());
                pictureSize = QSizeF(ratioSize.width() * s, ratioSize.height() * s);
            } else {
                pictureSize = QSizeF(dx, dy);
            }
        } else if (movingPicture) {
            picturePos = event->scenePos() - pictureDragOffset;
        } else {
            // A new piece of the stroke changes the picture only around it.
            const QPointF from = eraserPath.isEmpty() ? rel : eraserPath.last();
            eraserPath.append(rel);
            // The margin covers the pen's width plus the two pixels lines and smoothing can
            // spread.
            const qreal reach = eraserWidth + 2;
            updateArea(QRectF(from, rel).normalized().translated(picturePos).adjusted(-reach, -reach,
                                                                                      reach, reach));
            return true;
        }
        // The whole scene plus a margin of 10 is invalidated, so the old and new frame and
        // handles, which reach 4 pixels past the picture, are both repainted.
        invalidate(sceneRect().adjusted(-10, -10, 10, 10), QGraphicsScene::ForegroundLayer);
        return true;
    }

    switch (picturePlace(event->scenePos())) {
    case PicturePlace::ResizeHandle:
        setViewCursor(":/rcs/resizeCursor.png", 8, 8);
        return true;
    case PicturePlace::OtherHandle:
        setViewCursor(":/rcs/cursor.png", 5, 0);
        return true;
    case PicturePlace::Eyedropper:
        setViewCursor(":/rcs/eyedropper.png", 1, 15);
        return true;
    case PicturePlace::Brush:
        setViewCursor(":/rcs/brush.png", 4, 12);
        return true;
    case PicturePlace::Hand:
        setViewCursor(":/rcs/hand.png", 8, 8);
        // The hand returns false so the ordinary move handling still runs over the picture's body.
        return false;
    case PicturePlace::Outside:
        break;
    }
    setViewCursor(":/rcs/cursor.png", 5, 0);
    return false;
}

MyScene::PicturePlace MyScene::picturePlace(const QPointF &scenePos) const
{
    const QPointF rel = scenePos - picturePos;
    if (resizeHandle(pictureSize).contains(rel))
        return PicturePlace::ResizeHandle;
    if (saveHandle().contains(rel) || discardHandle(pictureSize).contains(rel))
        return PicturePlace::OtherHandle;
    // The pointer and the picture's rectangle are both rounded to whole pixels before the test, so
    // the cursor changes on the same pixel grid the picture is drawn on.
    const QPoint at(int(roundHalfUp(scenePos.x())), int(roundHalfUp(scenePos.y())));
    const QRect area(int(roundHalfUp(picturePos.x())), int(roundHalfUp(picturePos.y())),
                     int(roundHalfUp(pictureSize.width())), int(roundHalfUp(pictureSize.height())));
    if (!area.contains(at))
        return PicturePlace::Outside;
    if (eyedropperOn)
        return PicturePlace::Eyedropper;
    if (eraserOn)
        return PicturePlace::Brush;
    return PicturePlace::Hand;
}

bool MyScene::pictureTakesPointer(const QPointF &scenePos) const
{
    if (!pictureMode || !picture)
        return false;
    if (resizingPicture || movingPicture || erasing)
        return true;
    const PicturePlace place = picturePlace(scenePos);
    // Over the body with the hand tool the cells beneath still react to the pointer; every other
    // place the picture claims.
    return place != PicturePlace::Outside && place != PicturePlace::Hand;
}

void MyScene::pictureReleaseHandles(QGraphicsSceneMouseEvent *event)
{
    const QPointF rel = event->scenePos() - picturePos;
    if (saveHandle().contains(rel)) {
        // The tick saves only when the press was on the tick too, so a press elsewhere dragged
        // onto it does not commit.
        if (tickPressed)
            saveImage(true);
    } else if (discardHandle(pictureSize).contains(rel) && crossPressed) {
        saveImage(false);
    }
}

void MyScene::pictureReleaseCommit(QGraphicsSceneMouseEvent *)
{
    if (!picture)
        return;
    // A resize that ends at the committed size leaves no undo step; pushImageUndo runs before
    // committedSize changes, so the old size is recorded.
    if (resizingPicture && pictureSize != committedSize) {
        pushImageUndo();
        committedSize = pictureSize;
    }
    if (movingPicture) {
        if (picturePos != committedPos) {
            pushImageUndo();
            committedPos = picturePos;
        }
        setViewCursor(":/rcs/hand.png", 8, 8);
    }
    if (erasing && !eraserPath.isEmpty()) {
        pushImageUndo();
        QImage stroked = *picture;
        QPolygonF points;
        // The stroke is gathered in display coordinates; each point is mapped into image pixels so
        // it lands on the same picture pixels at any size.
        for (const QPointF &p : std::as_const(eraserPath))
            points << mapToImage(p);
        {
            QPainter painter(&stroked);
            painter.setPen(QPen(colorTable[eraserColorId], eraserWidth));
            painter.drawPolyline(points);
        }
        eraserPath.clear();
        delete picture;
        // The picture is replaced by a new image holding the stroked pixels, which gives
        // drawPictureLayer a new cache key.
        picture = new QImage(stroked);
        update();
    }
}
