/*
 * Exercises MyScene's picture-placing mode through a Page: a PageScene of 256 cells of 12 x 18
 * pixels, 16 to a row, shown in a QGraphicsView at 2x. Each test places a picture with
 * addEditImage and drives it with real mouse events on the viewport or with the scene's slots
 * (tools, inversion, ratio, preview, undo and redo). It then ends placing with saveImage, true to
 * commit and false to discard. Every cell starts cleared to 3, a value a commit never writes, so
 * rewritten() and per-pixel checks show exactly which cells and pixels a commit touched. Within a
 * covered cell the checks expect 0 for black, 2 for white, and 1 for transparent or in-between
 * pixels and for pixels the picture does not reach. QSignalSpy objects on editImage,
 * charsetChangging, undoEnabled, redoEnabled and eyedroppedColor check which signals each step
 * emits and with what arguments.
 */
#include "pagescene.h"
#include "mcmchar.h"
#include "myscene.h"
#include "viewshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsView>
#include <QMessageBox>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <functional>

using PixelRule = std::function<QRgb(int x, int y)>;

// A page set up as the main window does: 256 cells, a view at 2x.
struct Page : PageScene
{
    // Tests press, drag and grab through this view's viewport, and at() relies on the 2x scale set
    // on it below.
    QGraphicsView view;

    // Clears every cell first, then sets the view up so that scene point (0, 0) sits at viewport
    // pixel (0, 0) with nothing scrolled.
    Page()
    {
        for (McmChar *c : std::as_const(cells))
            c->clear(3); // a value no commit writes: shows which pixels were rewritten
        // With no frame, top-left alignment and no scroll bars, the viewport maps scene point p to
        // exactly 2p, which at() depends on; a frame or centring would shift every pressed point.
        view.setFrameShape(QFrame::NoFrame);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // 400 x 600 holds the whole 192 x 288 page at 2x (384 x 576).
        view.resize(400, 600);
        // Must stay 2 for at() to hold; tests that zoom differently reset the transform and map
        // points with mapFromScene instead.
        view.scale(2, 2);
        // The scene is given its view as well as the view its scene; addingReplacesPictureAndTools
        // expects editImage to report a point in this view's global coordinates.
        scene.setView(&view);
        view.setScene(&scene);
    }

    // Returns false if the window is never exposed; every test that sends mouse events or grabs
    // the screen wraps this in QVERIFY.
    bool show()
    {
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    // Scene points are multiples of a half, so they map exactly to view pixels.
    QPoint at(QPointF p) const { return (p * 2).toPoint(); }
    // A left-button press at scene point p, delivered to the viewport as a real input event, with
    // optional keyboard modifiers.
    void press(QPointF p, Qt::KeyboardModifiers m = {})
    {
        QTest::mousePress(view.viewport(), Qt::LeftButton, m, at(p));
    }
    // Moves the pointer to p; between press() and release() the tests use this as one drag step.
    void drag(QPointF p) { QTest::mouseMove(view.viewport(), at(p)); }
    // Always releases the left button with no modifiers, whatever press() was given.
    void release(QPointF p) { QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at(p)); }
    // Builds a button-less move by hand and sends it synchronously, so the scene sees a plain
    // hover and the cursor it sets can be read straight after.
    void hover(QPointF p)
    {
        // The global position is the viewport's own mapping of the same local point, so the two
        // positions agree.
        QMouseEvent e(QEvent::MouseMove, at(p), view.viewport()->mapToGlobal(at(p)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &e);
    }

    // Cell indexes holding at least one rewritten pixel.
    QList<int> rewritten() const
    {
        QList<int> out;
        // Cells are visited in list order, so callers that compare with ascending lists sort the
        // result first.
        for (const McmChar *c : cells)
            for (int i = 0; i < McmChar::ByteCount; ++i)
                if (c->byte(i) != 0xFF) {
                    out << c->index();
                    break;
                }
        return out;
    }

    // Paints the page area, 192 x 288 scene units (16 columns of 12 by 16 rows of 18), one image
    // pixel per scene unit, whatever the view's zoom.
    QImage render()
    {
        QImage img(192, 288, QImage::Format_ARGB32);
        // Any pixel the scene does not paint over stays magenta.
        img.fill(Qt::magenta);
        QPainter p(&img);
        scene.render(&p, QRectF(0, 0, 192, 288), QRectF(0, 0, 192, 288));
        return img;
    }
};

// Builds a w x h ARGB32 picture by asking rule for every pixel, so any alpha the rule returns is
// kept.
static QPixmap makePixmap(int w, int h, const PixelRule &rule)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            img.setPixel(x, y, rule(x, y));
    return QPixmap::fromImage(img);
}

// A single-colour picture, used where only the picture's extent and place matter.
static QPixmap filled(int w, int h, QRgb c)
{
    return makePixmap(w, h, [c](int, int) { return c; });
}

// Black and white in a pattern that no scaling or offset leaves alone.
static QRgb pattern(int x, int y)
{
    // Columns 0, 3, 6, ... and rows 1, 6, 11, ... are white and the rest black; for example (3, 0)
    // and (1, 1) are white and (1, 0) is black.
    return (x % 3 == 0 || y % 5 == 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
}

static int valueOf(QRgb c)
{
    // Maps pattern's two opaque colours to what a commit writes: white (red 255) to 2 and black to
    // 0; it is meant for nothing else.
    return qRed(c) == 255 ? 2 : 0;
}

// The pixel value the page holds at scene pixel (x, y).
static int pixelAt(const Page &page, int x, int y)
{
    // Picks the cell by column x / 12 and row y / 18 on the 16-wide grid, then the pixel inside
    // it; for example (49, 44) is cell 2 * 16 + 4 = 36, pixel (1, 8).
    return page.cells[y / 18 * 16 + x / 12]->pixel(x % 12, y % 18);
}

// Each case builds its own Page, so nothing placed on one scene carries over into the next case.
class tst_MyScenePicture : public QObject
{
    Q_OBJECT

private:
    // Every pixel of every cell after committing an unscaled picture of the
    // pattern at `pos`, cropped to `workSize`: only `cells` are rewritten.
    static void checkUnscaledCommit(Page &page, QPointF pos, QSize workSize,
                                    const QList<int> &cells)
    {
        // The picture's scene rectangle before cropping; with whole-unit positions, a scene pixel
        // belongs to the picture when its top-left corner lies inside.
        const QRectF area(pos, QSizeF(workSize));
        for (const McmChar *c : std::as_const(page.cells)) {
            // Cells not listed must keep the cleared 3 in every pixel.
            const bool covered = cells.contains(c->index());
            for (int x = 0; x < 12; ++x)
                for (int y = 0; y < 18; ++y) {
                    // c->pos() is the cell's top-left in scene units, so s is this pixel's scene
                    // position.
                    const QPointF s = c->pos() + QPointF(x, y);
                    int expected = 3;
                    if (covered) {
                        // int() truncates, and pos is whole in every data row, so px and py are
                        // exact offsets into the picture.
                        const int px = int(s.x() - pos.x());
                        const int py = int(s.y() - pos.y());
                        // QRectF::contains also accepts points on the right and bottom edges, so
                        // px and py are checked against workSize too. Outside the picture, or
                        // beyond where the page crops it, a covered cell holds 1. Example: pos
                        // (10, 10), cell 0 pixel (10, 10) gives px 0, and pattern(0, 0) is white,
                        // so 2 is expected; pixel (9, 10) is outside, so 1.
                        expected = area.contains(s) && px < workSize.width()
                                           && py < workSize.height()
                                       ? valueOf(pattern(px, py))
                                       : 1;
                    }
                    // QFAIL returns from this helper, which commitMapsPixels calls last, so the
                    // first wrong pixel ends the row with its cell, place and both values.
                    if (c->pixel(x, y) != expected)
                        QFAIL(qPrintable(QStringLiteral("cell %1 pixel (%2, %3): %4, expected %5")
                                             .arg(c->index())
                                             .arg(x)
                                             .arg(y)
                                             .arg(c->pixel(x, y))
                                             .arg(expected)));
                }
        }
    }

    // Answers the next message box with `button`; records whether one came.
    static void answerMessageBox(QMessageBox::StandardButton button, bool *asked,
                                 QString *text = nullptr)
    {
        // The zero-delay timer fires once the event loop runs again; if saveImage has opened a
        // modal box by then, the box's loop runs it while the box is up. If no box is open, it
        // returns and *asked stays false. asked and text must stay alive until then.
        QTimer::singleShot(0, [=] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            *asked = true;
            // Title and text are joined with '|' so that one comparison checks both.
            if (text)
                *text = box->windowTitle() + '|' + box->text();
            // button() gives null for a button the box does not show, so the answer must be one
            // the box offers; the click closes the box with that answer.
            box->button(button)->click();
        });
    }

private slots:
    // Test mode makes QStandardPaths resolve to test locations, so anything looked up through it
    // during the run stays apart from the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void commitMapsPixels_data()
    {
        QTest::addColumn<QSize>("sourceSize");
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<QSize>("workSize");
        QTest::addColumn<QList<int>>("cells");

        // 20 x 20 at (10, 10) spans scene 10..29 both ways: columns 0..2 (0-11, 12-23, 24-35) and
        // rows 0..1 (0-17, 18-35), so cells 0, 1, 2, 16, 17 and 18.
        QTest::newRow("20x20 at (10,10)")
            << QSize(20, 20) << QPointF(10, 10) << QSize(20, 20) << QList<int>{0, 1, 2, 16, 17, 18};
        // Cells 0 and 2 only touch it.
        QTest::newRow("exactly on cell 1")
            << QSize(12, 18) << QPointF(12, 0) << QSize(12, 18) << QList<int>{1};
        QList<int> firstRows;
        for (int i = 0; i < 6 * 16; ++i)
            firstRows << i;
        // 300 x 100 is cropped to the page's 192 width; 100 rows reach row 5 (90-107), so all 16
        // cells of rows 0..5, 96 cells in all.
        QTest::newRow("wide picture cropped")
            << QSize(300, 100) << QPointF(0, 0) << QSize(192, 100) << firstRows;
        // 100 columns reach cell column 8 (96-107), so columns 0..8 of every row; the 400 height
        // is cropped to 288.
        QList<int> leftColumns;
        for (int i = 0; i < 256; ++i)
            if (i % 16 < 9)
                leftColumns << i;
        QTest::newRow("tall picture cropped")
            << QSize(100, 400) << QPointF(0, 0) << QSize(100, 288) << leftColumns;
        // x 200 lies past the page's 192 width, so no cell changes at all.
        QTest::newRow("off the page") << QSize(10, 10) << QPointF(200, 10) << QSize(10, 10)
                                      << QList<int>{};
    }
    void commitMapsPixels()
    {
        QFETCH(QSize, sourceSize);
        QFETCH(QPointF, pos);
        QFETCH(QSize, workSize);
        QFETCH(QList<int>, cells);

        Page page;
        QSignalSpy editImage(&page.scene, &MyScene::editImage);
        // Placing a picture emits editImage once, with true as its first argument.
        page.scene.addEditImage(makePixmap(sourceSize.width(), sourceSize.height(), pattern), pos);
        QCOMPARE(editImage.count(), 1);
        QCOMPARE(editImage.at(0).at(0).toBool(), true);

        QSignalSpy changing(&page.scene, &MyScene::charsetChangging);
        QSignalSpy undo(&page.scene, &MyScene::undoEnabled);
        // A commit emits charsetChangging once, ends placing with editImage(false, (0, 0)) and
        // turns undo off with one undoEnabled(false).
        page.scene.saveImage(true);
        QCOMPARE(changing.count(), 1);
        QCOMPARE(editImage.count(), 2);
        QCOMPARE(editImage.at(1), (QList<QVariant>{false, QPoint(0, 0)}));
        QCOMPARE(undo.count(), 1);
        QCOMPARE(undo.at(0).at(0).toBool(), false);

        // Sorted to match the ascending lists in the data rows.
        QList<int> got = page.rewritten();
        std::sort(got.begin(), got.end());
        QCOMPARE(got, cells);
        checkUnscaledCommit(page, pos, workSize, cells);
    }

    void cellPixelPicksPicturePixel()
    {
        Page page;
        page.scene.addEditImage(makePixmap(20, 20, [](int x, int y) {
                                    return x == 0 && y == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                                }),
                                QPointF(10, 10));
        page.scene.saveImage(true);
        // Only picture pixel (0, 0) is black, so scene pixel s takes picture pixel s - pos with no
        // shift. Cell 0 pixel (10, 10) is 0, its right neighbour is white (2), and the pixels left
        // of and above the picture are 1.
        QCOMPARE(page.cells[0]->pixel(10, 10), 0);
        QCOMPARE(page.cells[0]->pixel(11, 10), 2);
        QCOMPARE(page.cells[0]->pixel(9, 10), 1);
        QCOMPARE(page.cells[0]->pixel(10, 9), 1);
    }

    // One pixel committed into pixel (0, 0) of cell 0.
    void quantisation_data()
    {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("value");
        // With range 10, alpha 10 or less counts as transparent and writes 1 whatever the colour;
        // from 11 up the pixel is opaque.
        QTest::newRow("alpha 10") << qRgba(0, 0, 0, 10) << 1;
        QTest::newRow("alpha 10 white") << qRgba(255, 255, 255, 10) << 1;
        QTest::newRow("alpha 11 black") << qRgba(0, 0, 0, 11) << 0;
        QTest::newRow("alpha 11 white") << qRgba(255, 255, 255, 11) << 2;
        // Opaque greys at or below the range write 0, those at or above 255 minus the range (245)
        // write 2, and those between write 1.
        QTest::newRow("grey 10") << qRgb(10, 10, 10) << 0;
        QTest::newRow("grey 11") << qRgb(11, 11, 11) << 1;
        QTest::newRow("grey 127") << qRgb(127, 127, 127) << 1;
        QTest::newRow("grey 244") << qRgb(244, 244, 244) << 1;
        QTest::newRow("grey 245") << qRgb(245, 245, 245) << 2;
        // Grey is (11 r + 16 g + 5 b) >> 5.
        QTest::newRow("red 31 is grey 10") << qRgb(31, 0, 0) << 0;
        // 11 * 33 = 363, and 363 >> 5 = 11; against 11 * 31 = 341, >> 5 = 10. Likewise green 22
        // gives 352 >> 5 = 11 and blue 71 gives 355 >> 5 = 11.
        QTest::newRow("red 33 is grey 11") << qRgb(33, 0, 0) << 1;
        QTest::newRow("green 21 is grey 10") << qRgb(0, 21, 0) << 0;
        QTest::newRow("green 22 is grey 11") << qRgb(0, 22, 0) << 1;
        QTest::newRow("blue 70 is grey 10") << qRgb(0, 0, 70) << 0;
        QTest::newRow("blue 71 is grey 11") << qRgb(0, 0, 71) << 1;
        // 11 * 255 + 16 * 255 + 5 * 200 = 7885, and 7885 >> 5 = 246, at least 245, so white.
        QTest::newRow("pale yellow is white") << qRgb(255, 255, 200) << 2;
    }
    void quantisation()
    {
        QFETCH(QRgb, colour);
        QFETCH(int, value);
        Page page;
        // Sets the range that both thresholds above are built from.
        page.scene.eyedropperColorRange(10);
        page.scene.addEditImage(filled(1, 1, colour), QPointF(0, 0));
        page.scene.saveImage(true);
        QCOMPARE(int(page.cells[0]->pixel(0, 0)), value);
        // Pixel (1, 0) lies in cell 0 but outside the 1 x 1 picture, so it gets 1, not the cleared
        // 3.
        QCOMPARE(int(page.cells[0]->pixel(1, 0)), 1);
    }

    void rangeWidensQuantisation()
    {
        Page page;
        // Range 40 moves the thresholds to 40 and 215: grey 40 writes black, 41 grey, 215 white
        // and 214 grey.
        page.scene.eyedropperColorRange(40);
        page.scene.addEditImage(makePixmap(4, 1, [](int x, int) {
                                    const int g[] = {40, 41, 215, 214};
                                    return qRgb(g[x], g[x], g[x]);
                                }),
                                QPointF(0, 0));
        page.scene.saveImage(true);
        const int expected[] = {0, 1, 2, 1};
        for (int x = 0; x < 4; ++x)
            QCOMPARE(int(page.cells[0]->pixel(x, 0)), expected[x]);
    }

    void eyedropper_data()
    {
        // The value written in place of every pixel that matches the picked colour.
        QTest::addColumn<int>("target");
        QTest::addColumn<QPointF>("rel");
        QTest::addColumn<QColor>("picked");
        QTest::addColumn<QList<int>>("values");
        // Whether the pick changed any pixel and so pushed one undo step.
        QTest::addColumn<bool>("undoEntry");

        // Picture 16 x 10, every row: transparent, greys 89, 90, 100, 110, 111,
        // black, then white; points clear of the handles.
        QTest::newRow("white picks transparent")
            << 2 << QPointF(0, 5) << QColor(0, 0, 0, 0) << QList<int>{2, 1, 1, 1, 1, 1, 0, 2}
            << true;
        // With range 10, picking grey 100 replaces greys 90 to 110 (columns 2 to 4) with the
        // target. 89 and 111 lie just outside and stay 1, against the untouched row {1, 1, 1, 1,
        // 1, 1, 0, 2}.
        QTest::newRow("black picks grey 100")
            << 0 << QPointF(3, 5) << QColor(100, 100, 100) << QList<int>{1, 1, 0, 0, 0, 1, 0, 2}
            << true;
        QTest::newRow("white picks grey 100")
            << 2 << QPointF(3, 5) << QColor(100, 100, 100) << QList<int>{1, 1, 2, 2, 2, 1, 0, 2}
            << true;
        // White already writes 2, so replacing white with white changes nothing and records no
        // step.
        QTest::newRow("white picks white: nothing to replace")
            << 2 << QPointF(7, 5) << QColor(255, 255, 255) << QList<int>{1, 1, 1, 1, 1, 1, 0, 2}
            << false;
        // The last half pixel rounds out of the picture.
        QTest::newRow("right half pixel is transparent")
            << 0 << QPointF(15.5, 5) << QColor(0, 0, 0, 0) << QList<int>{0, 1, 1, 1, 1, 1, 0, 2}
            << true;
        // The same rounding downward: y 9.5 of a 10-high picture.
        QTest::newRow("bottom half pixel is transparent")
            << 0 << QPointF(6, 9.5) << QColor(0, 0, 0, 0) << QList<int>{0, 1, 1, 1, 1, 1, 0, 2}
            << true;
    }
    void eyedropper()
    {
        QFETCH(int, target);
        QFETCH(QPointF, rel);
        QFETCH(QColor, picked);
        QFETCH(QList<int>, values);
        QFETCH(bool, undoEntry);

        Page page;
        QVERIFY(page.show());
        page.scene.eyedropperColorRange(10);
        // (24, 36) is the corner of cell 2 * 16 + 2, so picture row 0, columns 0..7, lands on that
        // cell's pixels (0..7, 0).
        const QPointF pos(24, 36);
        page.scene.addEditImage(makePixmap(16, 10, [](int x, int) {
                                    // g[6] is 0, which makes column 6 black; column 0 is
                                    // transparent and columns 7 and up are white.
                                    const int g[] = {0, 89, 90, 100, 110, 111, 0};
                                    if (x >= 7)
                                        return qRgb(255, 255, 255);
                                    return x == 0 ? qRgba(0, 0, 0, 0) : qRgb(g[x], g[x], g[x]);
                                }),
                                pos);
        // Eyedropper on, with the row's target value.
        page.scene.eyedropperSwitch(true, target);
        QSignalSpy colour(&page.scene, &MyScene::eyedroppedColor);
        QSignalSpy undo(&page.scene, &MyScene::undoEnabled);
        QSignalSpy redo(&page.scene, &MyScene::redoEnabled);
        // rel is measured from the picture's top-left corner.
        page.press(pos + rel);
        page.release(pos + rel);
        // One click makes exactly one pick.
        QCOMPARE(colour.count(), 1);
        QCOMPARE(colour.at(0).at(0).value<QColor>(), picked);
        // undoEnabled(true) and redoEnabled(false) come together, and only when the pick changed
        // pixels.
        QCOMPARE(undo.count(), undoEntry ? 1 : 0);
        QCOMPARE(redo.count(), undoEntry ? 1 : 0);
        if (undoEntry) {
            QCOMPARE(undo.at(0).at(0).toBool(), true);
            QCOMPARE(redo.at(0).at(0).toBool(), false);
        }
        // The pick must not also select the cell under the point.
        QVERIFY(page.scene.selectedItems().isEmpty());

        // Commit, then read the picture's first row back from the cell.
        page.scene.saveImage(true);
        const McmChar *cell = page.cells[2 * 16 + 2];
        for (int x = 0; x < 8; ++x)
            QCOMPARE(int(cell->pixel(x, 0)), values[x]);
    }

    void pressOnPictureSelectsNoCell()
    {
        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(filled(30, 30, qRgb(255, 255, 255)), QPointF(30, 30));
        const QPointF inside(40, 40); // on cell 2 * 16 + 3
        // Runs the press with the eyedropper (pass 0), the eraser (pass 1) and neither (pass 2);
        // each pass switches the other tool off.
        for (int tool = 0; tool < 3; ++tool) {
            page.scene.eyedropperSwitch(tool == 0, 0);
            page.scene.eraserTool(tool == 1, 0, 2);
            page.press(inside);
            page.release(inside);
            QVERIFY2(page.scene.selectedItems().isEmpty(), qPrintable(QString::number(tool)));
        }
        // Off the picture, a press still selects the cell under it: column 100 / 12 = 8, row 100 /
        // 18 = 5, so cell 88.
        page.press(QPointF(100, 100));
        page.release(QPointF(100, 100));
        const QList<QGraphicsItem *> selected = page.scene.selectedItems();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(static_cast<McmChar *>(selected.first())->index(), 5 * 16 + 8);
    }

    // The second press of a quick pair comes as a double click: it is a press on the picture.
    void doubleClickOnPicture_data()
    {
        QTest::addColumn<int>("tool"); // 0 hand, 1 eyedropper, 2 brush
        QTest::addColumn<int>("picks");
        QTest::addColumn<int>("undoEntries");
        // Each tool leaves one undo step for the whole gesture. Only the eyedropper picks: once on
        // the first press and once on the double click.
        QTest::newRow("hand drag") << 0 << 0 << 1;
        QTest::newRow("eyedropper") << 1 << 2 << 1;
        QTest::newRow("brush stroke") << 2 << 0 << 1;
    }
    void doubleClickOnPicture()
    {
        QFETCH(int, tool);
        QFETCH(int, picks);
        QFETCH(int, undoEntries);
        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(makePixmap(30, 30, pattern), QPointF(30, 30));
        // Target 1 for the eyedropper, and value 1 at width 2 for the brush; with tool 0 both are
        // off, so a press drags the picture.
        page.scene.eyedropperSwitch(tool == 1, 1);
        page.scene.eraserTool(tool == 2, 1, 2);
        QSignalSpy picked(&page.scene, &MyScene::eyedroppedColor);
        QSignalSpy undo(&page.scene, &MyScene::undoEnabled);

        const QPointF on(40, 40); // on cell 2 * 16 + 3
        page.press(on);
        page.release(on);
        // The second quick press arrives as a double-click event; the drag below continues from
        // it.
        QTest::mouseDClick(page.view.viewport(), Qt::LeftButton, {}, page.at(on));
        page.drag(QPointF(45, 44));
        page.drag(QPointF(52, 50));
        page.release(QPointF(52, 50));

        QVERIFY(page.scene.selectedItems().isEmpty());
        // No cell left its slot, because the gesture went to the picture and not to a cell.
        for (const McmChar *c : std::as_const(page.cells))
            QCOMPARE(c->pos(), McmChar::slotPos(c->index()));
        QCOMPARE(picked.count(), picks);
        // Counts only the undoEnabled(true) emissions.
        QCOMPARE(undo.count(QList<QVariant>{true}), undoEntries);
        if (tool == 0) {
            // The picture followed the drag: it now covers cell 3 * 16 + 5.
            page.scene.saveImage(true);
            QVERIFY(page.rewritten().contains(3 * 16 + 5));
        }
    }

    // A gesture released where it started leaves no history behind.
    void gestureHistory_data()
    {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<bool>("entry");
        // Picture 20 x 20 at (40, 40): resize handle at (60, 60).
        QTest::newRow("move back") << QPointF(50, 50) << QPointF(50, 50) << false;
        QTest::newRow("move away") << QPointF(50, 50) << QPointF(55, 45) << true;
        QTest::newRow("resize back") << QPointF(60, 60) << QPointF(60, 60) << false;
        QTest::newRow("resize away") << QPointF(60, 60) << QPointF(70, 65) << true;
        // Pressed 2 units off the handle's centre and released on it. The test expects no step,
        // since (60, 60) minus the corner (40, 40) is still 20 x 20.
        QTest::newRow("resize handle off centre back")
            << QPointF(62, 58) << QPointF(60, 60) << false;
    }
    void gestureHistory()
    {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(bool, entry);

        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(filled(20, 20, qRgb(0, 0, 0)), QPointF(40, 40));
        QSignalSpy undo(&page.scene, &MyScene::undoEnabled);
        page.press(from);
        // The detour makes sure a real move happens between the press and the release.
        page.drag(QPointF(90, 20));
        page.drag(to);
        page.release(to);
        QCOMPARE(undo.count(), entry ? 1 : 0);
    }

    void moveAndResize()
    {
        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(makePixmap(20, 20, pattern), QPointF(40, 40));
        // Hand drag by (-16, -22): the picture lands at (24, 18).
        page.press(QPointF(50, 50));
        // Two steps, so the drag passes an intermediate point before its end.
        page.drag(QPointF(45, 45));
        page.drag(QPointF(34, 28));
        page.release(QPointF(34, 28));
        // Handle at (44, 38) dragged to (34, 28): half size.
        page.press(QPointF(44, 38));
        page.drag(QPointF(34, 28));
        page.release(QPointF(34, 28));
        page.scene.saveImage(true);
        QList<int> got = page.rewritten();
        std::sort(got.begin(), got.end());
        // 24..33 by 18..27 lies wholly inside cell 18 (x 24-35, y 18-35).
        QCOMPARE(got, (QList<int>{18}));
        // Picture pixel (2x, 2y) lands on scene (24 + x, 18 + y), the corner of cell 18.
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                QCOMPARE(int(page.cells[18]->pixel(x, y)), valueOf(pattern(2 * x, 2 * y)));
        // Column 10 and row 10 lie past the 10 x 10 picture, so the covered cell holds 1 there.
        QCOMPARE(int(page.cells[18]->pixel(10, 0)), 1);
        QCOMPARE(int(page.cells[18]->pixel(0, 10)), 1);
    }

    void keepRatioResize_data()
    {
        QTest::addColumn<bool>("keep");
        // Kept at 2:1, width 30 gives height 15: x 10..39 spans columns 0..3 and y 10..24 rows
        // 0..1.
        QTest::addColumn<QList<int>>("cells");
        // 100 x 50 at (10, 10), handle dragged to rel (30, 40).
        QTest::newRow("kept: 30 x 15") << true << QList<int>{0, 1, 2, 3, 16, 17, 18, 19};
        // Free, the height of 40 reaches y 49 in row 2 (36-53), adding cells 32..35.
        QTest::newRow("free: 30 x 40")
            << false << QList<int>{0, 1, 2, 3, 16, 17, 18, 19, 32, 33, 34, 35};
    }
    void keepRatioResize()
    {
        QFETCH(bool, keep);
        QFETCH(QList<int>, cells);
        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(filled(100, 50, qRgb(0, 0, 0)), QPointF(10, 10));
        // Switched after the picture is placed, so the ratio captured is the 100 x 50 one.
        page.scene.keepRadio(keep);
        // (110, 60) is the resize handle at the picture's bottom-right corner.
        page.press(QPointF(110, 60));
        page.drag(QPointF(40, 50));
        page.release(QPointF(40, 50));
        page.scene.saveImage(true);
        QList<int> got = page.rewritten();
        std::sort(got.begin(), got.end());
        QCOMPARE(got, cells);
        // The bottom row of the kept picture: scene y 24 black, 25 beyond it.
        if (keep) {
            QCOMPARE(int(page.cells[17]->pixel(0, 6)), 0);
            QCOMPARE(int(page.cells[17]->pixel(0, 7)), 1);
            // Cell 3 starts at x 36: its pixel 3 is scene 39, the last black column at width 30,
            // and pixel 4 is scene 40, just past it.
            QCOMPARE(int(page.cells[3]->pixel(3, 10)), 0);
            QCOMPARE(int(page.cells[3]->pixel(4, 10)), 1);
        }
    }

    // The ratio is captured when the switch changes, and stays for a later picture.
    void ratioOutlivesPicture()
    {
        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(filled(40, 20, qRgb(0, 0, 0)), QPointF(0, 0));
        // Captures the first picture's 40 x 20, a 2:1 ratio.
        page.scene.keepRadio(true);
        // The square picture replaces the first one but keeps the 2:1 ratio.
        page.scene.addEditImage(filled(20, 20, qRgb(0, 0, 0)), QPointF(0, 0));
        // The new picture's handle, dragged to rel (48, 40), which the kept ratio turns into 48 x
        // 24.
        page.press(QPointF(20, 20));
        page.drag(QPointF(48, 40));
        page.release(QPointF(48, 40));
        page.scene.saveImage(true);
        // 48 x 24: four columns, two rows.
        QList<int> got = page.rewritten();
        std::sort(got.begin(), got.end());
        QCOMPARE(got, (QList<int>{0, 1, 2, 3, 16, 17, 18, 19}));
    }

    void brushStroke()
    {
        Page page;
        QVERIFY(page.show());
        // A white 24 x 18 picture that covers cells 0 and 1 exactly.
        page.scene.addEditImage(filled(24, 18, qRgb(255, 255, 255)), QPointF(0, 0));
        // Brush on; the checks below expect it to draw black, one pixel wide.
        page.scene.eraserTool(true, 0, 1);
        QSignalSpy undo(&page.scene, &MyScene::undoEnabled);

        // A press released without moving draws nothing.
        page.press(QPointF(6, 12));
        page.release(QPointF(6, 12));
        QCOMPARE(undo.count(), 0);

        // The press point is not part of the stroke.
        page.press(QPointF(7, 7));
        // The stroke runs from (4, 9) to (20, 9).
        page.drag(QPointF(4, 9));
        page.drag(QPointF(20, 9));
        // The stroke shows before it is painted into the picture.
        const QImage live = page.render();
        // render() is 1:1, so image (10, 9) is scene (10, 9) on the stroke, and row 12 is off it.
        QCOMPARE(live.pixel(10, 9), qRgb(0, 0, 0));
        QCOMPARE(live.pixel(10, 12), qRgb(255, 255, 255));
        QCOMPARE(undo.count(), 0);
        page.release(QPointF(20, 9));
        // The whole stroke becomes one undo step, pushed on release.
        QCOMPARE(undo.count(), 1);
        QVERIFY(page.scene.selectedItems().isEmpty());
        page.scene.saveImage(true);
        // (7, 7) was only pressed and (6, 12) was the earlier click, so both stay white.
        QCOMPARE(int(page.cells[0]->pixel(7, 7)), 2);
        QCOMPARE(int(page.cells[0]->pixel(6, 12)), 2);
        QCOMPARE(int(page.cells[0]->pixel(3, 8)), 2);
        // Row 9 is black from x 4 to 19: columns 4..11 of cell 0 and columns 0..7 of cell 1 (scene
        // 12..19).
        for (int x = 4; x < 12; ++x)
            QCOMPARE(int(page.cells[0]->pixel(x, 9)), 0);
        for (int x = 0; x < 8; ++x)
            QCOMPARE(int(page.cells[1]->pixel(x, 9)), 0);
        // Scene x 22, past the stroke's end at 20, stays white.
        QCOMPARE(int(page.cells[1]->pixel(10, 9)), 2);
        // At width 1, rows 8 and 10 beside the line stay white.
        QCOMPARE(int(page.cells[0]->pixel(6, 8)), 2);
        QCOMPARE(int(page.cells[0]->pixel(6, 10)), 2);
    }

    // At every step of a stroke the view shows what a full repaint of it
    // shows, though each step repaints only around its newest piece; and
    // once released, the picture holds what the stroke showed.
    void pendingStrokeEqualsFullRepaint_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<qreal>("zoom");
        // 32 rows: two zooms, a whole and a half-unit place, and widths 1 to 4.
        for (qreal zoom : {1.0, 2.0})
            for (const QPointF &pos : {QPointF(10, 10), QPointF(10.5, 10.5)})
                for (int width = 1; width <= 4; ++width)
                    QTest::addRow("%gx, at %g, width %d", zoom, pos.x(), width) << width << pos << zoom;
    }
    void pendingStrokeEqualsFullRepaint()
    {
        QFETCH(int, width);
        QFETCH(QPointF, pos);
        QFETCH(qreal, zoom);
        Page page;
        // Swaps the Page's 2x for the row's zoom before the view is shown.
        page.view.resetTransform();
        page.view.scale(zoom, zoom);
        QVERIFY(page.show());
        page.scene.addEditImage(makePixmap(60, 80, pattern), pos);
        // Brush on with value 1 and the row's width.
        page.scene.eraserTool(true, 1, width);
        // Lets the view finish painting the placed picture before the first grab.
        QCoreApplication::processEvents();
        // What the view's window holds, and the view painted afresh.
        auto live = [&] {
            // Reads what is on screen now, including any area a partial repaint left stale.
            return QGuiApplication::primaryScreen()
                ->grabWindow(page.view.winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        // Renders the whole view afresh: the reference that each live shot must equal.
        auto full = [&] {
            return page.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        // A short wait plus the pending events lets the repaint after each move reach the screen.
        auto settle = [] {
            QTest::qWait(20);
            QCoreApplication::processEvents();
        };
        // Shallow and steep pieces, long and short, some leaving the picture.
        const QList<QPointF> stroke{{5, 5},     {9, 6},   {31, 11}, {52.5, 17.5}, {20, 70},
                                    {21.5, 40}, {55, 75}, {3, 61},  {41, 2},      {70, 30},
                                    {44, 33},   {45, 52}};
        // Stroke points are relative to the picture; mapFromScene applies the current zoom.
        auto viewPoint = [&](QPointF p) { return page.view.mapFromScene(pos + p); };
        // The stroke is pressed on its first point, so its first move goes nowhere new.
        QTest::mousePress(page.view.viewport(), Qt::LeftButton, {}, viewPoint(stroke.first()));
        QImage shown;
        for (const QPointF &p : stroke) {
            QTest::mouseMove(page.view.viewport(), viewPoint(p));
            settle();
            shown = live();
            // Compared after every step, so a piece repainted too narrowly shows up at the step
            // that drew it.
            QCOMPARE(shown, full());
        }
        QTest::mouseRelease(page.view.viewport(), Qt::LeftButton, {}, viewPoint(stroke.last()));
        settle();
        // After release the stroke is painted into the picture; the screen must match a fresh
        // paint and look the same as the last live frame.
        QCOMPARE(live(), full());
        QCOMPARE(live(), shown);
    }

    void undoRedo()
    {
        Page page;
        QVERIFY(page.show());
        QSignalSpy undo(&page.scene, &MyScene::undoEnabled);
        QSignalSpy redo(&page.scene, &MyScene::redoEnabled);
        // Reads the bool carried by a spy's newest emission.
        const auto last = [](const QSignalSpy &spy) { return spy.last().at(0).toBool(); };

        page.scene.addEditImage(filled(12, 18, qRgb(0, 0, 0)), QPointF(0, 0));
        // Placing emits undoEnabled(false) once, and redoEnabled is false as well: the history
        // starts empty.
        QCOMPARE(undo.count(), 1);
        QCOMPARE(last(undo), false);
        QCOMPARE(last(redo), false);

        page.scene.reverseColor(); // white
        QCOMPARE(last(undo), true);
        // Move the picture onto cell 1.
        page.press(QPointF(6, 9));
        page.drag(QPointF(18, 9));
        page.release(QPointF(18, 9));
        // Placing, inverting and moving give three undoEnabled emissions: false, true, true.
        QCOMPARE(undo.count(), 3);

        undo.clear();
        redo.clear();
        // Undo emits only what changes: redo turns on, and undo stays available, so undoEnabled is
        // silent.
        page.scene.undoImage(); // back to cell 0
        QCOMPARE(redo.count(), 1);
        QCOMPARE(last(redo), true);
        QCOMPARE(undo.count(), 0);
        page.scene.undoImage(); // black again
        QCOMPARE(undo.count(), 1);
        QCOMPARE(last(undo), false);
        // With the stack empty, nothing is emitted.
        page.scene.undoImage(); // nothing left
        QCOMPARE(undo.count(), 1);
        QCOMPARE(redo.count(), 2);

        // Redo turns undo back on; redo stays available for the move, so redoEnabled is silent.
        page.scene.redoImage(); // white
        QCOMPARE(last(undo), true);
        QCOMPARE(redo.count(), 2);

        // A new change empties the redo stack.
        redo.clear();
        page.scene.reverseColor(); // black
        QCOMPARE(redo.count(), 1);
        QCOMPARE(last(redo), false);
        // Does nothing, because the new change emptied the redo stack.
        page.scene.redoImage();

        // Black, inverted to white by the redo and back to black by the new inversion, still on
        // cell 0 where the undone move left it.
        page.scene.saveImage(true);
        QCOMPARE(page.rewritten(), QList<int>{0});
        QCOMPARE(int(page.cells[0]->pixel(5, 5)), 0);
        // The commit ends placing and turns both undo and redo off.
        QCOMPARE(last(undo), false);
        QCOMPARE(last(redo), false);
        // Not placing any more: history slots do nothing.
        undo.clear();
        page.scene.reverseColor();
        page.scene.undoImage();
        QCOMPARE(undo.count(), 0);
    }

    void undoRestoresSizeAndPlace()
    {
        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(filled(20, 20, qRgb(0, 0, 0)), QPointF(0, 0));
        // Resizes 20 x 20 to 40 x 40 through the handle at (20, 20).
        page.press(QPointF(20, 20));
        page.drag(QPointF(40, 40));
        page.release(QPointF(40, 40));
        // Then moves the picture by (100, 100).
        page.press(QPointF(10, 10));
        page.drag(QPointF(110, 110));
        page.release(QPointF(110, 110));
        // Two undos take back the move and the resize; one redo brings back only the resize.
        page.scene.undoImage();
        page.scene.undoImage();
        page.scene.redoImage();
        // 40 x 40 at the origin.
        page.scene.saveImage(true);
        QList<int> got = page.rewritten();
        std::sort(got.begin(), got.end());
        // 40 x 40 from the origin: columns 0..3 and rows 0..2.
        QCOMPARE(got, (QList<int>{0, 1, 2, 3, 16, 17, 18, 19, 32, 33, 34, 35}));
        // Scene 38 maps to picture pixel 19, scene 39 to 19.5, which rounds out of it.
        QCOMPARE(int(page.cells[35]->pixel(2, 2)), 0);
        QCOMPARE(int(page.cells[35]->pixel(3, 3)), 1);
    }

    void discard_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("undone"); // the change taken back before the discard
        // A freshly placed picture has no changes, so the discard ends placing without asking.
        QTest::newRow("fresh picture") << false << int(QMessageBox::Yes) << false << true << false;
        QTest::newRow("changed, yes") << true << int(QMessageBox::Yes) << true << true << false;
        // Answering No keeps the picture being placed.
        QTest::newRow("changed, no") << true << int(QMessageBox::No) << true << false << false;
        // Only a redo step is left: nothing to lose.
        QTest::newRow("changed and undone") << true << int(QMessageBox::No) << false << true << true;
    }
    void discard()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, ends);
        QFETCH(bool, undone);

        Page page;
        page.scene.addEditImage(filled(12, 18, qRgb(0, 0, 0)), QPointF(0, 0));
        if (changed)
            page.scene.reverseColor();
        if (undone)
            page.scene.undoImage();
        QSignalSpy editImage(&page.scene, &MyScene::editImage);
        QSignalSpy changing(&page.scene, &MyScene::charsetChangging);
        QSignalSpy undo(&page.scene, &MyScene::undoEnabled);

        bool wasAsked = false;
        QString text;
        // Armed before saveImage, so a box opened inside it gets answered.
        answerMessageBox(QMessageBox::StandardButton(answer), &wasAsked, &text);
        // Asking also prints this debug line; ignoreMessage declares it expected, so a missing
        // line fails the row as well.
        if (asked)
            QTest::ignoreMessage(QtDebugMsg, "warning: the image has been changed");
        page.scene.saveImage(false);
        QCOMPARE(wasAsked, asked);
        if (asked)
            QCOMPARE(text, QStringLiteral("提示|删除图像?"));
        // Discarding never rewrites the charset.
        QCOMPARE(changing.count(), 0);
        QCOMPARE(editImage.count(), ends ? 1 : 0);
        if (ends) {
            // Placing ends with the same editImage arguments as a commit.
            QCOMPARE(editImage.at(0), (QList<QVariant>{false, QPoint(0, 0)}));
            QCOMPARE(undo.count(), 1);
            QCOMPARE(undo.at(0).at(0).toBool(), false);
            QCOMPARE(page.rewritten(), QList<int>{});
        } else {
            // Still placing, with the history intact.
            QCOMPARE(undo.count(), 0);
            // An undo still takes back the inversion, and that turns undo off.
            page.scene.undoImage();
            QCOMPARE(undo.count(), 1);
        }
    }

    void handles_data()
    {
        QTest::addColumn<QPointF>("pressAt");
        QTest::addColumn<QPointF>("releaseAt");
        // Released 3 units up and right of the save handle, still on it: a commit.
        QTest::addColumn<int>("outcome"); // 0 nothing, 1 commit, 2 discard
        // Picture 30 x 30 at (30, 30): save at (30, 30), discard at (60, 30).
        QTest::newRow("save") << QPointF(30, 30) << QPointF(33, 27) << 1;
        // Pressed 4 units off the discard handle's centre and released on it: a discard.
        QTest::newRow("discard") << QPointF(64, 26) << QPointF(60, 30) << 2;
        // A release on the other handle or beside it does nothing; only a press and a release on
        // the same handle act.
        QTest::newRow("save to discard") << QPointF(30, 30) << QPointF(60, 30) << 0;
        QTest::newRow("discard to save") << QPointF(60, 30) << QPointF(30, 30) << 0;
        QTest::newRow("save, released beside") << QPointF(30, 30) << QPointF(20, 30) << 0;
    }
    void handles()
    {
        QFETCH(QPointF, pressAt);
        QFETCH(QPointF, releaseAt);
        QFETCH(int, outcome);
        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(filled(30, 30, qRgb(0, 0, 0)), QPointF(30, 30));
        QSignalSpy editImage(&page.scene, &MyScene::editImage);
        QSignalSpy changing(&page.scene, &MyScene::charsetChangging);
        page.press(pressAt);
        page.drag(releaseAt);
        page.release(releaseAt);
        // A commit and a discard each end placing with one editImage; only a commit emits
        // charsetChangging and rewrites cells.
        QCOMPARE(editImage.count(), outcome ? 1 : 0);
        QCOMPARE(changing.count(), outcome == 1 ? 1 : 0);
        QCOMPARE(page.rewritten().isEmpty(), outcome != 1);
    }

    // A handle press is the handle's alone: no cell is selected, grabbed or moved.
    void handlePressLeavesCells_data()
    {
        QTest::addColumn<QList<QPointF>>("path"); // press, moves, release
        QTest::addColumn<int>("commits");
        // Picture 30 x 30 at (30, 30): save at (30, 30), discard at (60, 30), resize at (60, 60).
        QTest::newRow("resize")
            << QList<QPointF>{{60, 60}, {70, 66}, {80, 70}} << 0;
        // Pressed on a handle and released away from it: no action.
        QTest::newRow("save, dragged away")
            << QList<QPointF>{{30, 30}, {60, 60}, {100, 100}} << 0;
        QTest::newRow("discard, dragged away")
            << QList<QPointF>{{61, 29}, {90, 90}, {120, 150}} << 0;
        // Back on the save handle before release, so the commit still happens, once.
        QTest::newRow("save, dragged away and back")
            << QList<QPointF>{{30, 30}, {100, 100}, {30, 30}} << 1;
    }
    void handlePressLeavesCells()
    {
        QFETCH(QList<QPointF>, path);
        QFETCH(int, commits);
        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(filled(30, 30, qRgb(0, 0, 0)), QPointF(30, 30));
        QSignalSpy changing(&page.scene, &MyScene::charsetChangging);
        QSignalSpy selection(&page.scene, &QGraphicsScene::selectionChanged);

        page.press(path.first());
        // path.mid(1) includes the release point, so the pointer is already there when it is
        // released.
        for (const QPointF &p : path.mid(1))
            page.drag(p);
        page.release(path.last());

        // The scene's selection never changed, not even in passing.
        QCOMPARE(selection.count(), 0);
        QVERIFY(page.scene.selectedItems().isEmpty());
        // Every cell keeps its index and stands at its own slot.
        for (int i = 0; i < 256; ++i) {
            QCOMPARE(page.cells[i]->index(), i);
            QCOMPARE(page.cells[i]->pos(), McmChar::slotPos(i));
        }
        QCOMPARE(changing.count(), commits);
    }

    void cursors_data()
    {
        QTest::addColumn<int>("tool"); // 0 hand, 1 eyedropper, 2 brush
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QPoint>("hotSpot");
        // Picture 30 x 30 at (30, 30).
        QTest::newRow("outside") << 0 << QPointF(100, 100) << QPoint(5, 0);
        // Outside the picture, and on the save and discard handles, the hot spot is (5, 0)
        // whatever tool is on.
        QTest::newRow("save handle") << 1 << QPointF(27, 27) << QPoint(5, 0);
        QTest::newRow("discard handle") << 2 << QPointF(63, 33) << QPoint(5, 0);
        // The resize handle's cursor takes precedence over the eyedropper's.
        QTest::newRow("resize handle") << 1 << QPointF(58, 62) << QPoint(8, 8);
        // Over the picture's body each tool has its own hot spot.
        QTest::newRow("hand") << 0 << QPointF(45, 45) << QPoint(8, 8);
        QTest::newRow("eyedropper") << 1 << QPointF(45, 45) << QPoint(1, 15);
        QTest::newRow("brush") << 2 << QPointF(45, 45) << QPoint(4, 12);
    }
    void cursors()
    {
        // Skipped when the built-in resources lack the cursor pictures.
        if (!QFile::exists(QStringLiteral(":/rcs/cursor.png")))
            QSKIP("cursor pictures not in the resources");
        QFETCH(int, tool);
        QFETCH(QPointF, at);
        QFETCH(QPoint, hotSpot);
        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(filled(30, 30, qRgb(0, 0, 0)), QPointF(30, 30));
        page.scene.eyedropperSwitch(tool == 1, 0);
        page.scene.eraserTool(tool == 2, 0, 2);
        // Hovering alone sets the cursor; no press is needed.
        page.hover(at);
        QCOMPARE(page.view.cursor().hotSpot(), hotSpot);
    }

    void preview()
    {
        Page page;
        // Columns: grey 5, grey 127, grey 250 and transparent; both rows are the same.
        page.scene.addEditImage(makePixmap(4, 2, [](int x, int) {
                                    const QRgb c[] = {qRgb(5, 5, 5), qRgb(127, 127, 127),
                                                      qRgb(250, 250, 250), qRgba(0, 0, 0, 0)};
                                    return c[x];
                                }),
                                QPointF(10, 10));
        // The preview paints the picture as a commit would write it: grey 5 black, 127 grey, 250
        // white, and transparent grey.
        page.scene.previewMode(true);
        const QImage img = page.render();
        const QRgb expected[] = {qRgb(0, 0, 0), qRgb(127, 127, 127), qRgb(255, 255, 255),
                                 qRgb(127, 127, 127)};
        for (int x = 0; x < 4; ++x) {
            // render() is 1:1, so picture pixel (x, y) sits at image (10 + x, 10 + y).
            QCOMPARE(img.pixel(10 + x, 10), expected[x]);
            QCOMPARE(img.pixel(10 + x, 11), expected[x]);
        }
        // The preview follows the range at once.
        page.scene.eyedropperColorRange(0);
        // With range 0, grey 5 no longer counts as black.
        QCOMPARE(page.render().pixel(10, 10), qRgb(127, 127, 127));
    }

    // With the preview on, every pixel of every cell the commit rewrites
    // shows the value the commit writes there, whatever the picture's size
    // and place and the view's zoom. The picture starts 30 x 30.
    void previewShowsWhatTheCommitWrites_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<int>("zoom");
        // 5 sizes, 5 places and 2 zooms give 50 rows.
        const QList<QPair<const char *, QSizeF>> sizes{{"unscaled", {30, 30}},
                                                      {"enlarged", {47, 41}},
                                                      {"shrunk", {19, 23}},
                                                      {"odd, below a cell", {7, 5}},
                                                      {"half units, below a cell", {10.5, 13.5}}};
        // The last two places put part of the picture off the page.
        const QList<QPair<const char *, QPointF>> places{{"whole units", {10, 10}},
                                                        {"on a cell corner", {24, 36}},
                                                        {"half units", {10.5, 10.5}},
                                                        {"off the left", {-4.5, 100}},
                                                        {"off the bottom right", {170.5, 270}}};
        for (const auto &[sizeName, size] : sizes)
            for (const auto &[placeName, pos] : places)
                for (int zoom : {1, 2})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3x")
                                                 .arg(QLatin1String(sizeName),
                                                      QLatin1String(placeName))
                                                 .arg(zoom)))
                        << size << pos << zoom;
    }

    void previewShowsWhatTheCommitWrites()
    {
        QFETCH(QSizeF, size);
        QFETCH(QPointF, pos);
        QFETCH(int, zoom);
        Page page;
        // Room for the resize handle beyond the page.
        page.view.resize(500, 700);
        QVERIFY(page.show());
        // Black, white, the grey between them and transparent, in no period
        // that a scaling keeps.
        const QPixmap picture = makePixmap(30, 30, [](int x, int y) {
            const QRgb c[] = {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(127, 127, 127),
                              qRgba(0, 0, 0, 0)};
            // For example (0, 0) gives index 0, black, and (1, 0) gives 5 % 4 = 1, white.
            return c[(x * 5 + y * 3 + x * y / 4) % 4];
        });
        page.scene.addEditImage(picture, pos);
        // The handle at pos + (30, 30) is dragged to pos + size while the view is still at 2x, so
        // at() maps the points exactly.
        if (size != QSizeF(30, 30)) {
            page.press(pos + QPointF(30, 30));
            page.drag(pos + QPointF(size.width(), size.height()));
            page.release(pos + QPointF(size.width(), size.height()));
        }
        // Preview on, then the row's zoom, then a single grab of the viewport as shown.
        page.scene.previewMode(true);
        page.view.resetTransform();
        page.view.scale(zoom, zoom);
        const QImage shot = page.view.viewport()->grab().toImage().convertToFormat(
            QImage::Format_RGB32);

        // Commits after the grab, then compares every written pixel with the shot.
        page.scene.saveImage(true);
        const QList<int> cells = page.rewritten();
        QVERIFY(!cells.isEmpty());
        // Indexed by written value: 0 black, 1 grey 127, 2 white.
        const QRgb colours[] = {qRgb(0, 0, 0), qRgb(127, 127, 127), qRgb(255, 255, 255)};
        int wrong = 0;
        QString first;
        for (int index : cells) {
            const McmChar *cell = page.cells[index];
            for (int x = 0; x < McmChar::Width; ++x)
                for (int y = 0; y < McmChar::Height; ++y) {
                    const int v = cell->pixel(x, y);
                    QVERIFY(v >= 0 && v <= 2);
                    // A scene pixel covers zoom x zoom device pixels from its mapped corner, and
                    // all of them must show the written value.
                    const QPoint corner = page.view.mapFromScene(cell->pos() + QPointF(x, y));
                    bool shown = true;
                    for (int dx = 0; dx < zoom; ++dx)
                        for (int dy = 0; dy < zoom; ++dy)
                            shown = shown && shot.pixel(corner + QPoint(dx, dy)) == colours[v];
                    // Counts every wrong pixel but keeps the text of the first one only.
                    if (!shown && !wrong++)
                        first = QStringLiteral("cell %1 pixel (%2, %3) is written %4 but shows %5")
                                    .arg(index)
                                    .arg(x)
                                    .arg(y)
                                    .arg(v)
                                    .arg(QColor(shot.pixel(corner)).name());
                }
        }
        // 216 is 12 x 18, the pixels in one cell.
        QVERIFY2(!wrong, qPrintable(QStringLiteral("%1 of %2 pixels differ; %3")
                                        .arg(wrong)
                                        .arg(cells.size() * 216)
                                        .arg(first)));

        // Beyond the page no cell is rewritten, and the preview shows the
        // picture scaled to its rounded size. At 1x a half unit shares its
        // device pixel with the next.
        const QPointF devicePos = pos * zoom;
        // Returns unless the picture's corner falls on a whole device pixel. For example, (170.5,
        // 270) at 2x is (341, 540) and is checked, but at 1x it returns.
        if (devicePos != QPointF(qRound(devicePos.x()), qRound(devicePos.y())))
            return;
        // The reference is the picture scaled to its rounded size by nearest-pixel sampling; for
        // example 10.5 x 13.5 becomes 11 x 14.
        const QImage display =
            picture.toImage().scaled(qRound(size.width()), qRound(size.height()),
                                     Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QRectF pageRect(0, 0, 192, 288);
        int beyond = 0;
        for (int x = 0; x < display.width(); ++x)
            for (int y = 0; y < display.height(); ++y) {
                const QRectF at(pos + QPointF(x, y), QSizeF(1, 1));
                const QPoint centre = page.view.mapFromScene(at.center());
                // Skips pixels that touch the page, whose cells were checked above, and those
                // whose centre lies outside the shot.
                if (at.intersects(pageRect) || !shot.rect().contains(centre))
                    continue;
                const QRgb c = display.pixel(x, y);
                // For this picture's four colours, the same values a commit writes: transparent 1,
                // black 0, white 2, grey 127 1.
                const int v = qAlpha(c) == 0 ? 1 : qRed(c) == 0 ? 0 : qRed(c) == 255 ? 2 : 1;
                ++beyond;
                QVERIFY2(shot.pixel(centre) == colours[v],
                         qPrintable(QStringLiteral("picture pixel (%1, %2) beyond the page shows %3")
                                        .arg(x)
                                        .arg(y)
                                        .arg(QColor(shot.pixel(centre)).name())));
            }
        // Only what lies to the right of the page and below it is in the view.
        QCOMPARE(beyond > 0,
                 pos.x() > 0 && (pos.x() + size.width() > 192 || pos.y() + size.height() > 288));
    }

    // A picture that is nothing but a line, and a ratio without area.
    void degenerateSizes()
    {
        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(filled(20, 20, qRgb(0, 0, 0)), QPointF(10, 10));
        // The 20 x 20 picture's handle at (30, 30) is dragged to (10, 20), rel (0, 10).
        page.press(QPointF(30, 30));
        page.drag(QPointF(10, 20));
        page.release(QPointF(10, 20)); // 0 x 10
        // Rendering with the preview off and on, and a hover over the zero-width picture, must all
        // go through.
        page.render();
        page.scene.previewMode(true);
        page.render();
        page.scene.previewMode(false);
        page.hover(QPointF(10, 15));

        // Keep ratio with the 0 x 10 size captured: resizes freely.
        page.scene.keepRadio(true);
        // A 0 x 10 picture's handle is at (10, 20).
        page.press(QPointF(10, 20));
        page.drag(QPointF(34, 28));
        page.release(QPointF(34, 28)); // 24 x 18
        page.render();
        page.scene.saveImage(true);
        QList<int> got = page.rewritten();
        std::sort(got.begin(), got.end());
        // 10..33 by 10..27: columns 0..2 and rows 0..1.
        QCOMPARE(got, (QList<int>{0, 1, 2, 16, 17, 18}));
        // Cell 17 starts at (12, 18), so pixel (9, 9) is scene (21, 27), the last row, and (9, 10)
        // is row 28, beyond it.
        QCOMPARE(int(page.cells[17]->pixel(9, 9)), 0);
        QCOMPARE(int(page.cells[17]->pixel(9, 10)), 1);
    }

    void zeroAreaCommitRewritesNothing()
    {
        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(filled(20, 20, qRgb(0, 0, 0)), QPointF(10, 10));
        page.press(QPointF(30, 30));
        page.drag(QPointF(20, 10));
        page.release(QPointF(20, 10)); // 10 x 0
        QSignalSpy changing(&page.scene, &MyScene::charsetChangging);
        page.scene.saveImage(true);
        // The commit still reports a charset change, though no cell receives a pixel.
        QCOMPARE(changing.count(), 1);
        QCOMPARE(page.rewritten(), QList<int>{});
    }

    void nothingToCommitWithoutPicture()
    {
        Page page;
        QSignalSpy editImage(&page.scene, &MyScene::editImage);
        QSignalSpy changing(&page.scene, &MyScene::charsetChangging);
        // Every slot here must do nothing harmful while no picture is placed.
        page.scene.keepRadio(true);
        page.scene.reverseColor();
        page.scene.undoImage();
        page.scene.redoImage();
        page.scene.saveImage(true);
        QCOMPARE(editImage.count(), 0);
        QCOMPARE(changing.count(), 0);
        QCOMPARE(page.rewritten(), QList<int>{});
        // Rendering with nothing placed must work as well.
        page.render();
    }

    void addingReplacesPictureAndTools()
    {
        Page page;
        QVERIFY(page.show());
        QSignalSpy editImage(&page.scene, &MyScene::editImage);
        page.scene.addEditImage(filled(12, 18, qRgb(0, 0, 0)), QPointF(0, 40));
        // The position argument equals the view's right edge at height 40, mapped to global
        // coordinates.
        QCOMPARE(editImage.last().at(1).toPoint(),
                 page.view.mapToGlobal(QPoint(page.view.width(), 40)));
        // Inversion, eyedropper and preview are switched on for the first picture only.
        page.scene.reverseColor();
        page.scene.eyedropperSwitch(true, 0);
        page.scene.previewMode(true);
        QSignalSpy undo(&page.scene, &MyScene::undoEnabled);
        // A second addEditImage replaces the picture and empties the history, so
        // undoEnabled(false) comes once.
        page.scene.addEditImage(filled(12, 18, qRgb(255, 255, 255)), QPointF(12, 0));
        QCOMPARE(undo.count(), 1);
        QCOMPARE(undo.at(0).at(0).toBool(), false);
        // Hand tool again: a press drags the picture instead of picking.
        QSignalSpy colour(&page.scene, &MyScene::eyedroppedColor);
        page.press(QPointF(18, 9));
        page.drag(QPointF(30, 9));
        page.release(QPointF(30, 9));
        QCOMPARE(colour.count(), 0);
        page.scene.saveImage(true);
        // Only cell 2 changes: the first picture at (0, 40) is gone, and the white one moved from
        // (12, 0) to (24, 0).
        QCOMPARE(page.rewritten(), (QList<int>{2}));
        // White writes 2: the earlier inversion did not carry over to the new picture.
        QCOMPARE(int(page.cells[2]->pixel(0, 0)), 2);
    }

    // Inversion turns black and white round and leaves transparency alone.
    void inversionKeepsTransparency()
    {
        Page page;
        page.scene.addEditImage(makePixmap(3, 1, [](int x, int) {
                                    const QRgb c[] = {qRgba(0, 0, 0, 0), qRgb(0, 0, 0),
                                                      qRgb(255, 255, 255)};
                                    return c[x];
                                }),
                                QPointF(0, 0));
        page.scene.reverseColor();
        page.scene.saveImage(true);
        // Transparent stays 1, black becomes white (2) and white becomes black (0).
        QCOMPARE(int(page.cells[0]->pixel(0, 0)), 1);
        QCOMPARE(int(page.cells[0]->pixel(1, 0)), 2);
        QCOMPARE(int(page.cells[0]->pixel(2, 0)), 0);
    }

    // The corner dragged above or left of the picture's top-left corner: the
    // distance becomes the size, and the picture stays where it was.
    void resizePastTheCorner_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QPoint>("last"); // the last scene pixel the picture covers
        // Dragged to (30, 35), 10 left of and 5 above (40, 40), the picture becomes 10 x 5: x
        // 40..49 in columns 3 and 4, y 40..44 in row 2.
        QTest::addColumn<QList<int>>("cells");
        // 20 x 20 at (40, 40), its corner at (60, 60).
        QTest::newRow("past the corner: 10 x 5")
            << false << QPointF(30, 35) << QPoint(49, 44) << QList<int>{35, 36};
        // y 70 lies below the corner, so the height is 70 - 40 = 30, reaching row 3 (54-71).
        QTest::newRow("past the left edge: 10 x 30")
            << false << QPointF(30, 70) << QPoint(49, 69) << QList<int>{35, 36, 51, 52};
        // Distances of 15 by 10 at 1:1 give 10 x 10.
        QTest::newRow("past the corner, ratio kept: 10 x 10")
            << true << QPointF(25, 30) << QPoint(49, 49) << QList<int>{35, 36};
    }
    void resizePastTheCorner()
    {
        QFETCH(bool, keep);
        QFETCH(QPointF, to);
        QFETCH(QPoint, last);
        QFETCH(QList<int>, cells);
        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(filled(20, 20, qRgb(0, 0, 0)), QPointF(40, 40));
        page.scene.keepRadio(keep);
        page.press(QPointF(60, 60));
        // An intermediate point inside the picture, before the pointer crosses past the corner.
        page.drag(QPointF(50, 50));
        page.drag(to);
        page.release(to);
        page.scene.saveImage(true);
        QList<int> got = page.rewritten();
        std::sort(got.begin(), got.end());
        QCOMPARE(got, cells);
        // The top-left pixel is black, so the picture did not move.
        QCOMPARE(pixelAt(page, 40, 40), 0);
        QCOMPARE(pixelAt(page, last.x(), last.y()), 0);
        // The pixels just right of and below the last covered pixel are outside the picture and
        // hold 1.
        QCOMPARE(pixelAt(page, last.x() + 1, last.y()), 1);
        QCOMPARE(pixelAt(page, last.x(), last.y() + 1), 1);
    }

    // After an undo or a redo, the next change records the place and size
    // the picture then has, so undoing that change returns there.
    void stepsRestoreTheCommittedState_data()
    {
        QTest::addColumn<bool>("resize");
        QTest::addColumn<bool>("redo");
        QTest::addColumn<QList<int>>("cells");
        // 20 x 20 at the origin, moved to (100, 100) or resized to 40 x 40.
        const QList<int> origin{0, 1, 16, 17};
        // 20 x 20 at the origin covers columns 0..1 and rows 0..1.
        QTest::newRow("move, undo") << false << false << origin;
        // At (100, 100) it covers columns 8..9 and rows 5..6.
        QTest::newRow("move, undo, redo") << false << true << QList<int>{88, 89, 104, 105};
        QTest::newRow("resize, undo") << true << false << origin;
        QTest::newRow("resize, undo, redo")
            << true << true << QList<int>{0, 1, 2, 3, 16, 17, 18, 19, 32, 33, 34, 35};
    }
    void stepsRestoreTheCommittedState()
    {
        QFETCH(bool, resize);
        QFETCH(bool, redo);
        QFETCH(QList<int>, cells);
        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(filled(20, 20, qRgb(0, 0, 0)), QPointF(0, 0));
        const QPointF from = resize ? QPointF(20, 20) : QPointF(10, 10);
        const QPointF to = resize ? QPointF(40, 40) : QPointF(110, 110);
        page.press(from);
        page.drag((from + to) / 2);
        page.drag(to);
        page.release(to);
        page.scene.undoImage();
        if (redo)
            page.scene.redoImage();
        // A new change after the undo or redo; undoing it must return the picture to the place and
        // size it had just then.
        page.scene.reverseColor();
        page.scene.undoImage(); // takes back the inversion only
        page.scene.saveImage(true);
        QList<int> got = page.rewritten();
        std::sort(got.begin(), got.end());
        QCOMPARE(got, cells);
        // Pixel (11, 17) of the first cell lies inside the picture in every row; for example cell
        // 88 at (96, 90) gives scene (107, 107).
        QCOMPARE(int(page.cells[cells.first()]->pixel(11, 17)), 0);
    }

    // Outside the preview every cell the commit would rewrite is outlined in
    // red, and no other: the picture at (12, 2), 12 x 6, overlaps cell 1 only
    // and touches cells 0 and 2.
    void outlineShowsTheCellsToRewrite()
    {
        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(filled(12, 6, qRgb(0, 0, 0)), QPointF(12, 2));
        // One grab taken with the preview off, before any interaction.
        const QImage shot = page.view.viewport()->grab().toImage();
        const QColor red(255, 58, 47);
        // The midpoints of cell 1's top, bottom, left and right edges.
        for (const QPointF at : {QPointF(18, 0), QPointF(18, 18), QPointF(12, 14), QPointF(24, 15)})
            QVERIFY2(showsColour(shot, page.view, at, red), qPrintable(QStringLiteral("no outline at %1, %2")
                                                                .arg(at.x())
                                                                .arg(at.y())));
        // The edge midpoints of cells 0 and 2, and the top of cell 33 below, must show no red.
        for (const QPointF at : {QPointF(6, 0), QPointF(0, 9), QPointF(6, 18), QPointF(30, 0),
                                 QPointF(36, 9), QPointF(30, 18), QPointF(18, 36)})
            QVERIFY2(!showsColour(shot, page.view, at, red), qPrintable(QStringLiteral("outline at %1, %2")
                                                                 .arg(at.x())
                                                                 .arg(at.y())));
    }

    // Each cursor shows its own picture, not only its hot spot.
    void cursorPictures_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<QString>("picture");
        // Picture 30 x 30 at (30, 30).
        QTest::newRow("resize handle") << QPointF(58, 62) << false << ":/rcs/resizeCursor.png";
        QTest::newRow("hand") << QPointF(45, 45) << false << ":/rcs/hand.png";
        QTest::newRow("grabbing hand") << QPointF(45, 45) << true << ":/rcs/handGrab.png";
    }
    void cursorPictures()
    {
        QFETCH(QPointF, at);
        QFETCH(bool, pressed);
        QFETCH(QString, picture);
        // All three resources must exist, or the case is skipped.
        const QStringList pictures{":/rcs/resizeCursor.png", ":/rcs/hand.png", ":/rcs/handGrab.png"};
        for (const QString &path : pictures)
            if (!QFile::exists(path))
                QSKIP("cursor pictures not in the resources");
        const auto image = [](const QPixmap &p) {
            return p.toImage().convertToFormat(QImage::Format_ARGB32);
        };
        // The three pictures are told apart.
        for (const QString &other : pictures)
            if (other != picture)
                QVERIFY(image(QPixmap(other)) != image(QPixmap(picture)));

        Page page;
        QVERIFY(page.show());
        page.scene.addEditImage(filled(30, 30, qRgb(0, 0, 0)), QPointF(30, 30));
        // Hovering sets the cursor; a press then switches the open hand to the grabbing one.
        page.hover(at);
        if (pressed)
            page.press(at);
        QCOMPARE(image(page.view.cursor().pixmap()), image(QPixmap(picture)));
        if (pressed) {
            page.release(at);
            // The release brings back the open hand.
            QCOMPARE(image(page.view.cursor().pixmap()), image(QPixmap(":/rcs/hand.png")));
        }
    }
};

// Creates the QApplication that the views and message boxes need, and runs every private slot with
// its data rows.
QTEST_MAIN(tst_MyScenePicture)
#include "tst_myscene_picture.moc"
