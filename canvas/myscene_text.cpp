#include "myscene.h"

#include "mcmchar.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int PageCells = McmChar::PageCells;
constexpr int Columns = McmChar::Columns;

// An image of a fixed format, not a pixmap: a pixmap takes the display's
// format, and on a 16-bit display the grey ground would come back as a
// nearby colour and never match the ground exactly.
QImage glyphPicture(QChar ch, const QColor &ground, const QColor &ink)
{
    QImage glyph(McmChar::Width, McmChar::Height, QImage::Format_RGB32);
    glyph.fill(ground);
    QPainter painter(&glyph);
    // Without antialiasing the font engine takes the font's bitmap strikes, so
    // the glyph is as crisp as the cell it goes into. A pixel size (9 points
    // at 96 dpi) keeps the glyph inside its cell at any logical DPI.
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(ink);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawText(QRect(0, 0, McmChar::Width, McmChar::Height), Qt::AlignCenter, QString(ch));
    return glyph;
}

// Every pixel the glyph touched, smoothing shades included, becomes white.
void writeGlyph(McmChar *cell, const QImage &glyph, QRgb ground)
{
    for (int x = 0; x < McmChar::Width; ++x)
        for (int y = 0; y < McmChar::Height; ++y)
            cell->setPixel(x, y, glyph.pixel(x, y) == ground ? 1 : 2);
    cell->addEdge();
    cell->update();
}

} // namespace

void MyScene::addInputText()
{
    textMode = true;
    update();
}

void MyScene::inputTextChanged(QString text)
{
    inputText = text;
    invalidate(sceneRect(), QGraphicsScene::ForegroundLayer);
}

void MyScene::fromZero(bool on)
{
    textFromZero = on;
    invalidate(sceneRect(), QGraphicsScene::ForegroundLayer);
}

void MyScene::saveInputText(bool save)
{
    textMode = false;
    if (save) {
        emit charsetChangging();
        renderInputText();
    }
    update();
}

void MyScene::updateInputText()
{
    if (textMode)
        invalidate(sceneRect(), QGraphicsScene::ForegroundLayer);
}

void MyScene::renderInputText(QPainter *painter, QPainterPath *path)
{
    int cursor = 0;
    if (!textFromZero) {
        const QList<QGraphicsItem *> selected = selectedItems();
        if (!selected.isEmpty()) {
            cursor = PageCells - 1;
            for (QGraphicsItem *item : selected)
                if (auto *cell = dynamic_cast<McmChar *>(item))
                    cursor = qMin(cursor, cell->index());
        }
    }

    const QList<QGraphicsItem *> cells = items();
    const QColor ground = colorTable.at(1);
    const QColor ink = colorTable.at(2);
    for (const QChar ch : std::as_const(inputText)) {
        // The cursor only moves forward, so past the page nothing more is placed.
        if (cursor >= PageCells)
            break;
        if (ch == u'\t') {
            ++cursor;
            continue;
        }
        if (ch == u'\n') {
            cursor = (cursor / Columns + 1) * Columns;
            continue;
        }
        const int index = cursor++;
        McmChar *cell = cellWithIndex(cells, index);
        if (!cell)
            continue;
        const QImage glyph = glyphPicture(ch, ground, ink);
        if (!painter) {
            writeGlyph(cell, glyph, ground.rgba());
            continue;
        }
        const QPointF corner = McmChar::slotPos(index);
        painter->save();
        painter->translate(corner);
        painter->drawImage(0, 0, glyph);
        painter->restore();
        if (path)
            path->addRect(QRectF(corner, QSizeF(McmChar::Width, McmChar::Height)));
    }
}

void MyScene::drawTextLayer(QPainter *painter)
{
    QPainterPath frames;
    renderInputText(painter, &frames);
    if (frames.isEmpty())
        return;
    painter->save();
    QPen pen(QColor(255, 58, 47));
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(frames);
    painter->restore();
}
