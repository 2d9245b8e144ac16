// Draws the icons, cursors, swatches and style-sheet images compiled into the
// editor. After changing a picture here, run
//     drawicons <repository>/resources
// and commit the PNG files it writes. With --sheet it lays the written
// pictures out, enlarged, on one contact sheet instead:
//     drawicons --sheet /tmp/icons-sheet.png <repository>/resources

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <functional>

namespace {

// Shared palette: accentBlue fills the cursor, the eyedropper's drop, the brush's paint, the
// chevrons and the style tick; ink strokes the tool icons; outline edges the pencil, eyedropper,
// brush and hands.
const QColor accentBlue(0x00, 0x7A, 0xFF);
const QColor ink(0x3A, 0x3A, 0x3C);
const QColor outline(0x1C, 0x1C, 0x1E);

// One output image: writePictures paints draw onto a transparent ARGB image of size with
// antialiasing on and saves it under path, and writeSheet reads that file back.
struct Picture
{
    QString path; // relative to the resources folder
    QSize size;
    // Gets a painter whose origin is the image's top-left pixel corner; it may change the
    // transform freely, since each picture gets its own painter.
    std::function<void(QPainter &)> draw;
};

QPen roundPen(const QColor &c, qreal width)
{
    // Round caps reach half the width past each end point, and round joins keep polyline corners
    // from spiking.
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Tools that point down-left are drawn along the x axis of a frame whose
// origin is their tip.
void alongDiagonal(QPainter &p, QPointF tip)
{
    // After the -45° turn the positive x axis points up-right from the tip, so a tool laid along x
    // from 0 outward ends toward the top-right corner.
    p.translate(tip);
    p.rotate(-45);
}

void drawPencil(QPainter &p)
{
    // The tip sits near the bottom-left corner; the pencil is 19.4 units long, about 13.7 pixels
    // on each axis after the turn, so the eraser ends near (15.1, 1.9).
    alongDiagonal(p, {1.4, 15.6});
    // w is the half-width: the body spans y from -w to w, 5.4 units across.
    const qreal w = 2.7;
    p.setPen(QPen(outline, 0.8));
    // wood cone
    p.setBrush(QColor(0xF2, 0xD0, 0xA0));
    p.drawPolygon(QPolygonF({{0, 0}, {5, -w}, {5, w}}));
    // lead
    p.setBrush(outline);
    // At x = 2 the cone's sides are at ±2/5 w, so scaling the lead's half-width by 0.4 puts its
    // sides on the cone's sides.
    p.drawPolygon(QPolygonF({{0, 0}, {2, -w * 0.4}, {2, w * 0.4}}));
    // painted body
    p.setBrush(QColor(0xFF, 0xB3, 0x00));
    p.drawRect(QRectF(5, -w, 10, 2 * w));
    p.setPen(QPen(QColor(0xC7, 0x80, 0x00), 0.7));
    // A darker stripe along the axis, stopping 0.3 short of each end of the body.
    p.drawLine(QPointF(5.3, 0), QPointF(14.7, 0));
    // ferrule and eraser
    p.setPen(QPen(outline, 0.8));
    p.setBrush(QColor(0xB8, 0xB8, 0xC0));
    // The ferrule runs from 15 to 16.8 and the eraser from there to 19.4.
    p.drawRect(QRectF(15, -w, 1.8, 2 * w));
    p.setBrush(QColor(0xFF, 0x7A, 0x8A));
    p.drawRoundedRect(QRectF(16.8, -w, 2.6, 2 * w), 1, 1);
}

void drawLineTool(QPainter &p)
{
    p.setPen(roundPen(ink, 2.6));
    // Ends inset 3.5 from the 16-pixel edges; the round caps add 1.3, so the stroke reaches from
    // 2.2 to 13.8.
    p.drawLine(QPointF(3.5, 12.5), QPointF(12.5, 3.5));
}

void drawRectTool(QPainter &p)
{
    // Square caps and a miter join keep the corners sharp; the square is centred on 8, spanning
    // 2.8 to 13.2.
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(2.8, 2.8, 10.4, 10.4));
}

void drawCircleTool(QPainter &p)
{
    p.setPen(QPen(ink, 1.6));
    // Centred on (8, 8): 2.3 plus half of 11.4.
    p.drawEllipse(QRectF(2.3, 2.3, 11.4, 11.4));
}

void drawRoundRectTool(QPainter &p)
{
    p.setPen(QPen(ink, 1.6));
    p.drawRoundedRect(QRectF(2.3, 2.3, 11.4, 11.4), 3.6, 3.6);
}

// The arrow's tip lies on pixel (5, 0), the hot spot of the cursor.
void drawArrowCursor(QPainter &p)
{
    // The left edge runs straight down from the tip to y 17.2 and the tail juts down-right to
    // about (14.6, 18.7).
    const QPolygonF arrow({{5.5, 0.8},
                           {5.5, 17.2},
                           {9.3, 13.6},
                           {12.0, 19.8},
                           {14.6, 18.7},
                           {11.9, 12.6},
                           {17.0, 12.6}});
    // Drawn twice on the same edge: first the wide white pen over the blue fill, then a thin dark
    // pen, leaving a white halo of 0.5 on each side of a dark line.
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(accentBlue);
    p.drawPolygon(arrow);
    p.setPen(QPen(QColor(0x00, 0x4E, 0xA8), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(arrow);
}

// A filled square at the centre and an L-shaped mark in each corner.
void drawCornerMarks(QPainter &p, const QColor &fill, const QColor &marks)
{
    p.setPen(QPen(marks, 1.8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // a and b are the corner coordinates and len each arm's length; with 1.8-wide square caps the
    // marks reach from 0.5 to 15.5.
    const qreal a = 1.4, b = 14.6, len = 4;
    p.drawPolyline(QPolygonF({{a, a + len}, {a, a}, {a + len, a}}));
    p.drawPolyline(QPolygonF({{b - len, a}, {b, a}, {b, a + len}}));
    p.drawPolyline(QPolygonF({{b, b - len}, {b, b}, {b - len, b}}));
    p.drawPolyline(QPolygonF({{a + len, b}, {a, b}, {a, b - len}}));
    p.setPen(QPen(marks, 1));
    p.setBrush(fill);
    // The 7-pixel square spans 4.5 to 11.5, centred on 8 like the marks.
    p.drawRect(QRectF(4.5, 4.5, 7, 7));
}

void drawResizeCursor(QPainter &p)
{
    // The cursor and the handle share the shape and differ only in colours.
    drawCornerMarks(p, accentBlue, QColor(0x00, 0x4E, 0xA8));
}

void drawResizeHandle(QPainter &p)
{
    drawCornerMarks(p, QColor(0xFF, 0x95, 0x00), QColor(0x8A, 0x4B, 0x00));
}

// Tip on pixel (1, 15), the cursor's hot spot.
void drawEyedropper(QPainter &p)
{
    // The tip sits at the bottom-left; the bulb's far end at x 18.9 lands near (14.7, 2.3) after
    // the turn.
    alongDiagonal(p, {1.3, 15.7});
    p.setPen(QPen(outline, 0.8));
    // glass tube with a drop of liquid in its point
    p.setBrush(QColor(0xE4, 0xF1, 0xFF));
    p.drawPolygon(QPolygonF({{0, 0}, {1.6, -1.3}, {9.5, -1.3}, {9.5, 1.3}, {1.6, 1.3}}));
    // The liquid has no pen, so it sits inside the glass outline without an edge of its own.
    p.setPen(Qt::NoPen);
    p.setBrush(accentBlue);
    // The drop runs from 0.4 to 5 with half-width 0.8, inside the glass's 0 to 9.5 and ±1.3.
    p.drawPolygon(QPolygonF({{0.4, 0}, {1.8, -0.8}, {5, -0.8}, {5, 0.8}, {1.8, 0.8}}));
    // collar and rubber bulb
    p.setPen(QPen(outline, 0.8));
    p.setBrush(QColor(0x8E, 0x8E, 0x93));
    p.drawRoundedRect(QRectF(9.5, -3.1, 2.2, 6.2), 0.8, 0.8);
    p.setBrush(outline);
    p.drawRoundedRect(QRectF(11.7, -2.4, 7.2, 4.8), 2.4, 2.4);
}

// Tip of the bristles on pixel (4, 12), the cursor's hot spot.
void drawBrush(QPainter &p)
{
    alongDiagonal(p, {3.8, 12.6});
    p.setPen(QPen(outline, 0.8));
    // bristles, dipped in paint at the tip
    QPainterPath bristles;
    bristles.moveTo(0, 0);
    // The bristles widen from the point to half-width 2.4 at x 5.5, where the ferrule begins.
    bristles.cubicTo(1.5, -2.6, 3.5, -2.9, 5.5, -2.4);
    bristles.lineTo(5.5, 2.4);
    bristles.cubicTo(3.5, 2.9, 1.5, 2.6, 0, 0);
    p.setBrush(QColor(0x7A, 0x4A, 0x1E));
    p.drawPath(bristles);
    QPainterPath paint;
    paint.moveTo(0, 0);
    // The paint repeats the bristle shape over the first 2.6 units, slightly inside it, and is
    // filled without a pen over the bristles.
    paint.cubicTo(0.8, -1.6, 1.8, -2.2, 2.6, -2.3);
    paint.lineTo(2.6, 2.3);
    paint.cubicTo(1.8, 2.2, 0.8, 1.6, 0, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(accentBlue);
    p.drawPath(paint);
    // ferrule and handle
    p.setPen(QPen(outline, 0.8));
    p.setBrush(QColor(0xC7, 0xC7, 0xCC));
    p.drawRect(QRectF(5.5, -2.4, 3, 4.8));
    p.setBrush(QColor(0xD9, 0x8C, 0x3F));
    QPainterPath handle;
    handle.moveTo(8.5, -1.6);
    handle.lineTo(15.5, -1.1);
    // The arc starts at the top of a circle of radius 1.1 centred at (15.5, 0) and sweeps 180°
    // clockwise around its right side to (15.5, 1.1), rounding the handle's end.
    handle.arcTo(QRectF(14.4, -1.1, 2.2, 2.2), 90, -180);
    handle.lineTo(8.5, 1.6);
    handle.closeSubpath();
    p.drawPath(handle);
}

void fillWithOutline(QPainter &p, const QPainterPath &shape)
{
    // Round caps and joins suit the hands' curved outlines; the white fill keeps the cursor
    // visible on dark ground.
    p.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(shape);
}

// Returned as a path so the parts of a hand can be merged with united.
QPainterPath roundedBox(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

void drawOpenHand(QPainter &p)
{
    QPainterPath hand = roundedBox(4.0, 7.0, 10.0, 8.0, 3.0);
    hand = hand.united(roundedBox(4.0, 2.6, 2.5, 8.0, 1.25));  // index
    hand = hand.united(roundedBox(6.6, 1.0, 2.5, 9.0, 1.25));  // middle
    hand = hand.united(roundedBox(9.2, 2.0, 2.5, 8.0, 1.25));  // ring
    hand = hand.united(roundedBox(11.8, 4.0, 2.3, 7.0, 1.15)); // little
    QPainterPath thumb;
    thumb.moveTo(4.6, 12.2);
    thumb.lineTo(1.3, 8.4);
    thumb.cubicTo(0.5, 7.4, 1.9, 6.0, 2.9, 6.9);
    thumb.lineTo(5.5, 9.2);
    thumb.closeSubpath();
    // simplified turns the union of overlapping parts into a single outline before it is stroked.
    hand = hand.united(thumb).simplified();
    fillWithOutline(p, hand);
    // the gaps between the fingers
    p.setPen(QPen(outline, 0.7));
    // Each line sits in the 0.1 gap between two finger boxes, for example 6.55 between the index's
    // right edge 6.5 and the middle's left 6.6.
    p.drawLine(QPointF(6.55, 6.5), QPointF(6.55, 9.5));
    p.drawLine(QPointF(9.15, 6.5), QPointF(9.15, 9.5));
    p.drawLine(QPointF(11.75, 6.5), QPointF(11.75, 9.5));
}

void drawClosedHand(QPainter &p)
{
    QPainterPath hand = roundedBox(3.0, 6.5, 11.0, 8.5, 3.0);
    // Four knuckles 2.6 wide, edge to edge from x 3.4: i = 3 covers 11.2 to 13.8.
    for (int i = 0; i < 4; ++i)
        hand = hand.united(roundedBox(3.4 + i * 2.6, 4.2, 2.6, 5.0, 1.3));
    hand = hand.simplified();
    fillWithOutline(p, hand);
    p.setPen(QPen(outline, 0.7));
    // Seams only between knuckles, i = 1 to 3, at x 6.0, 8.6 and 11.2.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(3.4 + i * 2.6, 5.6), QPointF(3.4 + i * 2.6, 8.0));
    // the thumb folded across the fingers
    p.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    // Drawn after the seams so the thumb covers their lower ends.
    p.drawRoundedRect(QRectF(1.6, 8.6, 7.4, 2.8), 1.4, 1.4);
}

void drawBadge(QPainter &p, const QColor &fill, const QColor &edge)
{
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    // A 15-pixel square at 0.5 with a 1-wide pen puts the edge on the outermost pixels of the
    // 16-pixel image.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2.5, 2.5);
}

void drawSaveHandle(QPainter &p)
{
    drawBadge(p, QColor(0x0C, 0xB4, 0x19), QColor(0x06, 0x6E, 0x0F));
    p.setPen(roundPen(Qt::white, 2.3));
    p.drawPolyline(QPolygonF({{3.8, 8.3}, {6.7, 11.2}, {12.2, 4.9}}));
}

void drawDiscardHandle(QPainter &p)
{
    drawBadge(p, QColor(0xFF, 0x3A, 0x2F), QColor(0x9E, 0x12, 0x0A));
    p.setPen(roundPen(QColor(0x3A, 0x06, 0x04), 2.3));
    p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
    p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
}

std::function<void(QPainter &)> swatch(const QColor &fill)
{
    // The colour is captured by value, so each call yields an independent drawer.
    return [fill](QPainter &p) {
        p.setPen(QPen(ink, 1.4));
        p.setBrush(fill);
        // With the 1.4 pen the swatch reaches from 1.0 to 23.0, inside the 24-pixel image.
        p.drawRoundedRect(QRectF(1.7, 1.7, 20.6, 20.6), 5, 5);
    };
}

void drawRightArrow(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // A shaft from x 1.5 to 8.5, 3.2 thick, then a head widening to y 2.5 to 13.5 with its tip at
    // (15, 8).
    p.drawPolygon(QPolygonF({{1.5, 6.4},
                             {8.5, 6.4},
                             {8.5, 2.5},
                             {15, 8},
                             {8.5, 13.5},
                             {8.5, 9.6},
                             {1.5, 9.6}}));
}

// A hook turning back to the left; redo is its mirror image.
void drawUndo(QPainter &p)
{
    QPainterPath hook;
    hook.moveTo(5.0, 5.5);
    hook.lineTo(9.0, 5.5);
    // The hook runs right from (5, 5.5) to 9, then down a half circle of radius 4 centred at (9,
    // 9.5) to (9, 13.5), then back left to 5.5.
    hook.arcTo(QRectF(5.0, 5.5, 8.0, 8.0), 90, -180);
    hook.lineTo(5.5, 13.5);
    p.setPen(roundPen(ink, 2.0));
    p.drawPath(hook);
    p.setPen(QPen(ink, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    // The arrowhead points left from (1.2, 5.5), at the start of the hook.
    p.drawPolygon(QPolygonF({{1.2, 5.5}, {6.0, 1.6}, {6.0, 9.4}}));
}

void drawRedo(QPainter &p)
{
    // Mirrors about x = 8: x maps to 16 - x, so the head's tip at 1.2 ends at 14.8.
    p.translate(16, 0);
    p.scale(-1, 1);
    drawUndo(p);
}

void drawCheckerboard(QPainter &p)
{
    p.setPen(Qt::NoPen);
    // Six by six squares of 4 pixels fill the 24-pixel image; an odd x + y gives black, so the
    // top-left square is white.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            p.setBrush((x + y) % 2 ? Qt::black : Qt::white);
            p.drawRect(x * 4, y * 4, 4, 4);
        }
}

std::function<void(QPainter &)> quill(const QColor &light, const QColor &dark)
{
    return [light, dark](QPainter &p) {
        // The tip sits at the bottom-left; the vane's end at x 26 lands near (20.8, 3.2) in the
        // 24-pixel image.
        alongDiagonal(p, {2.4, 21.6});
        // the vane, wider on one side of the shaft
        QPainterPath vane;
        vane.moveTo(5.5, 0);
        vane.cubicTo(8, -5.5, 17, -7.5, 26, -1.5);
        // The control points reach 7.5 to one side of the shaft and 4.5 to the other, giving the
        // uneven vane.
        vane.cubicTo(19, 2.5, 11, 4.5, 5.5, 0);
        // The gradient runs across the vane in the rotated frame, light at y -6 to dark at 4.
        QLinearGradient shade(0, -6, 0, 4);
        shade.setColorAt(0, light);
        shade.setColorAt(1, dark);
        p.setPen(QPen(dark.darker(150), 0.8));
        p.setBrush(shade);
        p.drawPath(vane);
        // notches in the barbs
        p.setPen(QPen(Qt::white, 0.9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13, -0.4), QPointF(11.5, -4.2));
        p.drawLine(QPointF(18, -0.6), QPointF(17.2, -4.6));
        p.drawLine(QPointF(15.5, 0.2), QPointF(14.8, 2.6));
        // shaft and nib
        p.setPen(roundPen(dark.darker(170), 1.0));
        p.drawLine(QPointF(3.5, 0), QPointF(24, -1.2));
        p.setPen(QPen(outline, 0.6));
        p.setBrush(outline);
        p.drawPolygon(QPolygonF({{0, 0}, {4.5, -1.2}, {4.5, 1.2}}));
    };
}

// One page of the character-set view: 16 × 16 cells of 12 × 18 pixels.
void drawWatermark(QPainter &p)
{
    // Grid lines every 12 pixels across and 18 down start at 0, so the right and bottom edges at
    // 191 and 287 are drawn separately below.
    p.fillRect(0, 0, 192, 288, QColor(0xEE, 0xEE, 0xEF));
    p.setPen(QColor(0xDC, 0xDC, 0xDF));
    for (int i = 0; i < 16; ++i) {
        p.drawLine(i * 12, 0, i * 12, 287);
        p.drawLine(0, i * 18, 191, i * 18);
    }
    p.drawLine(191, 0, 191, 287);
    p.drawLine(0, 287, 191, 287);
    // a slightly stronger cross where the page's quarters meet
    p.setPen(QColor(0xCF, 0xCF, 0xD4));
    // 96 is 8 cells of 12 and 144 is 8 cells of 18.
    p.drawLine(96, 0, 96, 287);
    p.drawLine(0, 144, 191, 144);
}

std::function<void(QPainter &)> chevron(qreal angle)
{
    return [angle](QPainter &p) {
        // Turns about the middle of the 41-pixel image; the V points down at 0°, up at 180°, left
        // at 90° and right at -90°.
        p.translate(20.5, 20.5);
        p.rotate(angle);
        p.setPen(roundPen(accentBlue, 7));
        // With the 7-wide round pen the V spans about ±16 across, inside the image's ±20.5.
        p.drawPolyline(QPolygonF({{-12.5, -6}, {0, 6.5}, {12.5, -6}}));
    };
}

void drawStyleTick(QPainter &p)
{
    p.setPen(roundPen(accentBlue, 4.5));
    p.drawPolyline(QPolygonF({{5, 15.5}, {11.5, 22}, {24, 7.5}}));
}

QList<Picture> pictures()
{
    // Sizes shared by several entries; the watermark and the style tick use their own.
    const QSize small(16, 16), medium(24, 24), chevronSize(41, 41);
    return {
        {"rcs/quill.png", medium, quill(QColor(0x5A, 0xC8, 0xFA), QColor(0x00, 0x5A, 0xC8))},
        {"rcs/pen.png", small, drawPencil},
        {"rcs/line.png", small, drawLineTool},
        {"rcs/rect.png", small, drawRectTool},
        {"rcs/round.png", small, drawCircleTool},
        {"rcs/roundRect.png", small, drawRoundRectTool},
        {"rcs/cursor.png", medium, drawArrowCursor},
        {"rcs/resizeCursor.png", small, drawResizeCursor},
        {"rcs/eyedropper.png", small, drawEyedropper},
        {"rcs/brush.png", small, drawBrush},
        {"rcs/hand.png", small, drawOpenHand},
        {"rcs/handGrab.png", small, drawClosedHand},
        {"rcs/tick2.png", small, drawSaveHandle},
        {"rcs/cross2.png", small, drawDiscardHandle},
        {"rcs/resize.png", small, drawResizeHandle},
        {"rcs/black.png", medium, swatch(Qt::black)},
        {"rcs/gray.png", medium, swatch(QColor(127, 127, 127))},
        {"rcs/white.png", medium, swatch(Qt::white)},
        {"rcs/rightarrow.png", small, drawRightArrow},
        {"rcs/undo.png", small, drawUndo},
        {"rcs/redo.png", small, drawRedo},
        {"rcs/transparent.png", medium, drawCheckerboard},
        {"rcs/quillred.png", medium, quill(QColor(0xFF, 0x8A, 0x80), QColor(0xC8, 0x1E, 0x14))},
        {"rcs/velquorWaterMark.png", QSize(192, 288), drawWatermark},
        {"flatStyle/arrow-down.png", chevronSize, chevron(0)},
        {"flatStyle/arrow-up.png", chevronSize, chevron(180)},
        {"flatStyle/arrow-left.png", chevronSize, chevron(90)},
        {"flatStyle/arrow-right.png", chevronSize, chevron(-90)},
        {"flatStyle/tick.png", QSize(29, 29), drawStyleTick},
    };
}

bool writePictures(const QDir &dir)
{
    // Each picture gets a fresh transparent image and painter, so a transform one drawer sets
    // never reaches the next.
    for (const Picture &pic : pictures()) {
        QImage image(pic.size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        pic.draw(p);
        // The painter is ended before the image is saved.
        p.end();
        const QString file = dir.filePath(pic.path);
        // mkpath creates the entry's subfolder under dir when missing; the first failure stops the
        // run with false, leaving earlier files written.
        if (!QDir().mkpath(QFileInfo(file).path()) || !image.save(file, "PNG")) {
            QTextStream(stderr) << "cannot write " << file << '\n';
            return false;
        }
    }
    return true;
}

// Every picture read back from disk, 4× (the watermark 2×) beside its real
// size, on a checkerboard that shows the transparent parts.
bool writeSheet(const QDir &dir, const QString &out)
{
    // A cell holds the largest grid picture, a 41-pixel chevron at 4×, 164 pixels, plus room for
    // the real-size copies and a label: 224 by 204.
    const int cellW = 4 * 41 + 60, cellH = 4 * 41 + 40, columns = 6;
    const QList<Picture> all = pictures();
    // Rounds up: 29 entries give (29 + 5) / 6 = 5 rows, the watermark included though it takes no
    // cell.
    const int rows = (int(all.size()) + columns - 1) / columns;
    // The grid plus a 2× watermark column at its right: 6 × 224 + 384 + 40 = 1768 wide, and max(5
    // × 204, 636) = 1020 high.
    QImage sheet(columns * cellW + 192 * 2 + 40, qMax(rows * cellH, 288 * 2 + 60),
                 QImage::Format_ARGB32);
    sheet.fill(QColor(0xB0, 0xB0, 0xB0));
    QPainter p(&sheet);
    // A 16-pixel tile with two light 8-pixel quadrants; as a brush it repeats into the
    // checkerboard behind each enlarged picture.
    QImage board(16, 16, QImage::Format_ARGB32);
    board.fill(QColor(0xC8, 0xC8, 0xC8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            board.setPixelColor(x, y, QColor(0xE8, 0xE8, 0xE8));
            board.setPixelColor(x + 8, y + 8, QColor(0xE8, 0xE8, 0xE8));
        }
    int i = 0;
    for (const Picture &pic : all) {
        // Reads what writePictures wrote, so the sheet shows the files on disk.
        const QImage image(dir.filePath(pic.path));
        if (image.isNull()) {
            QTextStream(stderr) << "cannot read " << pic.path << '\n';
            return false;
        }
        // Only the 192-wide watermark exceeds 100; it goes at 2× in the column right of the grid
        // and does not advance i.
        const bool big = image.width() > 100;
        const int scale = big ? 2 : 4;
        const QPoint at = big ? QPoint(columns * cellW + 20, 30)
                              : QPoint((i % columns) * cellW + 10, (i / columns) * cellH + 24);
        const QRect zoomed(at, image.size() * scale);
        p.fillRect(zoomed, QBrush(board));
        p.drawImage(zoomed, image);
        if (!big) {
            // A real-size copy on white beside the enlarged one, and another on accentBlue 6
            // pixels below it.
            const QRect real(zoomed.topRight() + QPoint(8, 0), image.size());
            p.fillRect(real, Qt::white);
            p.drawImage(real.topLeft(), image);
            const QRect onBlue(real.bottomLeft() + QPoint(0, 6), image.size());
            p.fillRect(onBlue, accentBlue);
            p.drawImage(onBlue.topLeft(), image);
            ++i;
        }
        p.setPen(Qt::black);
        p.drawText(at - QPoint(0, 6), QFileInfo(pic.path).fileName());
    }
    p.end();
    return sheet.save(out, "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    // Offscreen unless a platform was chosen, so the tool runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString sheet;
    // --sheet is recognised only first and with exactly two arguments after it.
    if (args.size() == 3 && args.first() == QLatin1String("--sheet")) {
        sheet = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 1) {
        QTextStream(stderr) << "usage: drawicons [--sheet out.png] <resources folder>\n";
        // Exit 2 for wrong usage, 1 when a file fails, 0 on success.
        return 2;
    }
    const QDir dir(args.first());
    const bool ok = sheet.isEmpty() ? writePictures(dir) : writeSheet(dir, sheet);
    return ok ? 0 : 1;
}
