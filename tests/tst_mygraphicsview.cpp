/*
 * Drives MyGraphicsView with synthetic mouse, wheel and key input over a small scene of McmChar
 * cells, and checks the pixels and bytes the cells hold afterwards, the signals the view emits and
 * what the view paints. Fixture builds the scene, the view and an event counter. Its helpers turn
 * cell pixel coordinates into viewport positions and send the events. picture() and bytes() read a
 * cell back so that a test can compare the whole cell. Most tests also check that no mouse event
 * reached the scene, that nothing got selected and that the edited cell kept its place, so drawing
 * must be done by the view itself. The preview tests compare each painted frame with a full
 * repaint through the helpers from viewshot.h.
 */
#include "mcmchar.h"
#include "mygraphicsview.h"
#include "viewshot.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using Stroke = QList<QPoint>;

// Counts the mouse, hover and wheel events that reach the scene.
class SceneEventCounter : public QObject
{
public:
    // Grows by one for each counted event and is never reset. Tests expect it to stay 0 for the
    // whole of a test.
    int count = 0;

protected:
    // Watches the scene only. Every test that reads the count expects 0, so any graphics-scene
    // mouse, hover or wheel event counts as a fault.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::GraphicsSceneMousePress:
        case QEvent::GraphicsSceneMouseRelease:
        case QEvent::GraphicsSceneMouseMove:
        case QEvent::GraphicsSceneMouseDoubleClick:
        case QEvent::GraphicsSceneHoverEnter:
        case QEvent::GraphicsSceneHoverMove:
        case QEvent::GraphicsSceneHoverLeave:
        case QEvent::GraphicsSceneWheel:
            ++count;
            break;
        default:
            break;
        }
        // Returning false lets every event through, so the counting never changes what the scene
        // does.
        return false;
    }
};

// A page with the cells around cell 17, and the detail view zoomed onto cell 17.
struct Fixture
{
    // The shapes test expects this cell at scene position (12, 18), and the centring check expects
    // its middle at (18, 27). That puts it in column 1 of row 1 when a row holds 16 cells of width
    // 12 (192 / 12).
    static constexpr int Edited = 17;

    // Declared before view, so it is destroyed after the view that shows it. The scene owns the
    // added cells and deletes them with itself.
    QGraphicsScene scene{0, 0, 192, 288};
    // Raw pointers into items the scene owns. Only the nine indices added in the constructor are
    // here, so cell() returns null for any other index.
    QList<McmChar *> cells;
    MyGraphicsView view;
    SceneEventCounter sceneEvents;

    // The zoom is applied once as a uniform scale, so one cell pixel covers zoom by zoom viewport
    // pixels. The grid and preview tests build fixtures at 10 to 15.
    explicit Fixture(qreal zoom = 12)
    {
        // With 16 cells per row, these are the 3×3 block around cell 17. Strokes that leave the
        // edited cell therefore run over real neighbours, which a test can read back.
        for (int i : {0, 1, 2, 16, 17, 18, 32, 33, 34}) {
            auto *c = new McmChar;
            c->setIndex(i);
            c->updatePos();
            scene.addItem(c);
            cells << c;
        }
        // Installed before the view is attached and shown, so that no scene event goes uncounted.
        scene.installEventFilter(&sceneEvents);
        view.setScene(&scene);
        // With interaction off, a mouse event can only change a cell through the view's own
        // handling. The zero count in sceneEvents confirms this.
        view.setInteractive(false);
        view.resize(320, 320);
        view.scale(zoom, zoom);
        view.show();
        // Centring comes last, after resize and scale, because the scene point that ends up in the
        // middle depends on both.
        view.centerOn(cell());
    }

    // Searches linearly by index rather than by position in the list, so the list order does not
    // matter. An index not added in the constructor yields nullptr.
    McmChar *cell(int index = Edited) const
    {
        for (McmChar *c : cells)
            if (c->index() == index)
                return c;
        return nullptr;
    }

    // The viewport position over the centre of pixel (x, y) of the edited cell.
    QPoint at(QPoint p) const
    {
        // The half-pixel offset aims at the middle of the pixel. Rounding to a whole viewport
        // position then stays inside it: at zoom 12, pixel (3, 4) spans twelve viewport pixels
        // each way, and the centre is six in.
        return view.mapFromScene(cell()->mapToScene(QPointF(p.x() + 0.5, p.y() + 0.5)));
    }

    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mousePress(view.viewport(), b, {}, at(p));
    }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(view.viewport(), b, {}, at(p));
    }
    void move(QPoint p, Qt::MouseButtons held = Qt::LeftButton)
    {
        const QPoint pos = at(p);
        // The event names no triggering button but lists the held ones, which is how a drag
        // arrives. Passing Qt::NoButton as held gives a plain hover move.
        QMouseEvent e(QEvent::MouseMove, pos, view.viewport()->mapToGlobal(pos), Qt::NoButton,
                      held, {});
        QApplication::sendEvent(view.viewport(), &e);
    }
    void stroke(const Stroke &points)
    {
        // Only the first point is pressed and only the last is released. The points in between
        // arrive as moves with the left button held, so a one-point stroke is a plain click.
        press(points.first());
        for (const QPoint &p : points.mid(1))
            move(p);
        release(points.last());
    }
    void wheel(int delta)
    {
        const QPoint pos = at(QPoint(5, 5));
        // Sends a purely vertical angle delta with no pixel delta and no scroll phase, aimed at
        // cell pixel (5, 5).
        QWheelEvent e(pos, view.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta),
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &e);
    }

    // '#' black, '.' transparent, 'o' white, '3' value 3.
    static QStringList picture(const McmChar *c)
    {
        QStringList out;
        for (int y = 0; y < McmChar::Height; ++y) {
            QString row;
            for (int x = 0; x < McmChar::Width; ++x)
                row += QStringLiteral("#.o3").at(c->pixel(x, y));
            out << row;
        }
        return out;
    }
    static QByteArray bytes(const McmChar *c)
    {
        QByteArray out;
        // Reading every byte lets a test detect any change to a cell, including one that picture()
        // would not show.
        for (int i = 0; i < McmChar::ByteCount; ++i)
            out += char(c->byte(i));
        return out;
    }
};

// Expected pictures list the top rows only; the rows below them are untouched.
static QStringList padded(QStringList rows, QChar background)
{
    // Pads the expected picture to McmChar::Height rows. For example, an empty list becomes a
    // whole cell of the background character, meaning "nothing drawn".
    while (rows.size() < McmChar::Height)
        rows << QString(McmChar::Width, background);
    return rows;
}

// Compared exactly, so a pixel blended with anything else does not count as grid colour.
static const QColor gridColor(0, 122, 255);

// Lengths of the runs of grid colour along one row of the image.
static QList<int> gridRuns(const QImage &img, int y)
{
    QList<int> runs;
    int run = 0;
    // Walks left to right, closing a run at each non-grid pixel. A row with no grid colour yields
    // an empty list.
    for (int x = 0; x < img.width(); ++x) {
        if (img.pixelColor(x, y) == gridColor) {
            ++run;
        } else if (run) {
            runs << run;
            run = 0;
        }
    }
    // A run that reaches the right edge has no pixel after it to close it, so it is added here.
    if (run)
        runs << run;
    return runs;
}

class tst_MyGraphicsView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode sends whatever the view stores through QStandardPaths to test locations
        // instead of the user's own.
        QStandardPaths::setTestModeEnabled(true);
    }

    void defaultsAndCentring()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QCOMPARE(f.view.currentChar(), f.cell());
        const QPointF centre = f.view.mapToScene(f.view.viewport()->rect().center());
        // The cell spans 12 × 18 scene units from (12, 18), so its middle is (18, 27). A tolerance
        // of half a unit allows for rounding the viewport centre.
        QVERIFY(qAbs(centre.x() - (12 + 6)) < 0.5);
        QVERIFY(qAbs(centre.y() - (18 + 9)) < 0.5);

        // Defaults: pen, width 1, black, no fill.
        f.stroke({{3, 4}});
        QCOMPARE(f.cell()->pixel(3, 4), 0);
        QCOMPARE(f.cell()->pixel(4, 4), 1);

        // Centring on another cell makes it the edited one, and centring on null leaves no edited
        // cell.
        f.view.centerOn(f.cell(0));
        QCOMPARE(f.view.currentChar(), f.cell(0));
        f.view.centerOn(nullptr);
        QCOMPARE(f.view.currentChar(), nullptr);
    }

    void shapes_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("background");
        QTest::addColumn<Stroke>("stroke");
        QTest::addColumn<QStringList>("expected");

        // Each row gives tool, width, fill, colour index, background value, stroke in cell pixels
        // and the expected top rows. Tool 0 is the pen, and 1 to 4 are line, rectangle, ellipse
        // and rounded rectangle, as listed in previewEqualsFullRepaint_data.
        QTest::newRow("pen click") << 0 << 1 << false << 0 << 1 << Stroke{{5, 5}}
                                   << QStringList{"............", "............", "............",
                                                  "............", "............", ".....#......"};
        // A single click with a shape tool leaves the cell unchanged, yet the shapes test still
        // expects exactly one change announcement for it.
        for (int tool = 1; tool <= 4; ++tool)
            QTest::addRow("click with tool %d", tool)
                << tool << 1 << false << 0 << 1 << Stroke{{5, 5}} << QStringList{};
        QTest::newRow("pen polyline") << 0 << 1 << false << 0 << 1
                                      << Stroke{{1, 1}, {4, 1}, {4, 4}, {1, 4}}
                                      << QStringList{"............", ".####.......", "....#.......",
                                                     "....#.......", ".####......."};
        // Only the end points count for the shape tools.
        QTest::newRow("line") << 1 << 1 << false << 0 << 1 << Stroke{{1, 1}, {9, 9}, {8, 4}}
                              << QStringList{"............", ".##.........", "...###......",
                                             "......##....", "........#..."};
        // Width 3 around the line from (1, 1) to (8, 4) spreads a pixel each side, so row 0 and
        // column 0 gain pixels. The far end stops at (8, 5).
        QTest::newRow("line width 3") << 1 << 3 << false << 0 << 1 << Stroke{{1, 1}, {8, 4}}
                                      << QStringList{"####........", "######......",
                                                     ".#######....", "...#######..",
                                                     ".....####...", "........#..."};
        // Dragged up-left: the corners are exchanged. The outline lies on the right
        // and lower side of the rectangle's edges.
        QTest::newRow("rectangle 5,5 to 2,8")
            << 2 << 1 << false << 0 << 1 << Stroke{{5, 5}, {2, 8}}
            << QStringList{"............", "............", "............", "............",
                           "............", "..#####.....", "..#...#.....", "..#...#.....",
                           "..#...#.....", "..#####....."};
        // Filled, with the corners given in the opposite order to the outlined row above, and the
        // same 5 × 5 block results.
        QTest::newRow("rectangle filled")
            << 2 << 1 << true << 0 << 1 << Stroke{{2, 8}, {5, 5}}
            << QStringList{"............", "............", "............", "............",
                           "............", "..#####.....", "..#####.....", "..#####.....",
                           "..#####.....", "..#####....."};
        // One pixel left of the start: left 5, right 4, width 0, so only a line is left.
        QTest::newRow("rectangle 5,5 to 4,8")
            << 2 << 1 << false << 0 << 1 << Stroke{{5, 5}, {4, 8}}
            << QStringList{"............", "............", "............", "............",
                           "............", ".....#......", ".....#......", ".....#......",
                           ".....#......", ".....#......"};
        // From (1, 1) to (8, 8), the outline spans columns 1 to 9 and rows 1 to 9, one past each
        // end point, like the rectangle.
        QTest::newRow("ellipse")
            << 3 << 1 << false << 0 << 1 << Stroke{{1, 1}, {8, 8}}
            << QStringList{"............", "....###.....", "...#...#....", "..#.....#...",
                           ".#.......#..", ".#.......#..", ".#.......#..", "..#.....#...",
                           "...#...#....", "....###....."};
        QTest::newRow("ellipse filled")
            << 3 << 1 << true << 0 << 1 << Stroke{{8, 8}, {1, 1}}
            << QStringList{"............", "....###.....", "...#####....", "..#######...",
                           ".#########..", ".#########..", ".#########..", "..#######...",
                           "...#####....", "....###....."};
        // From (0, 0) to (9, 7), the outline spans columns 0 to 10 and rows 0 to 8. The corners
        // are cut with the default radius.
        QTest::newRow("rounded rectangle")
            << 4 << 1 << false << 0 << 1 << Stroke{{0, 0}, {9, 7}}
            << QStringList{".########...", "#........#..", "#.........#.", "#.........#.",
                           "#.........#.", "#.........#.", "#.........#.", ".#.......#..",
                           "..#######..."};
        // Black differs from the untouched marker colour by one step only.
        QTest::newRow("black over white") << 1 << 1 << false << 0 << 2 << Stroke{{0, 0}, {11, 0}}
                                          << QStringList{"############"};
        QTest::newRow("transparent over black")
            << 1 << 1 << false << 1 << 0 << Stroke{{0, 1}, {11, 1}}
            << QStringList{"############", "............"};
        QTest::newRow("white over black") << 0 << 1 << false << 2 << 0 << Stroke{{2, 0}, {4, 0}}
                                          << QStringList{"##ooo#######"};
        // An index beyond the table wraps like the stored two bits instead of crashing.
        QTest::newRow("colour index -1") << 0 << 1 << false << -1 << 1 << Stroke{{0, 0}}
                                         << QStringList{"3..........."};
        // Row 2 is black only from column 8 to 11. The rest of the path lies outside this cell,
        // and the shapes test checks that cell 18 beside it keeps its bytes.
        QTest::newRow("pen leaves the cell")
            << 0 << 1 << false << 0 << 1 << Stroke{{8, 2}, {20, 2}, {20, -6}}
            << QStringList{"............", "............", "........####"};
        // Starts and ends right of the cell, so nothing lands in it.
        QTest::newRow("rectangle wholly outside")
            << 2 << 1 << false << 0 << 1 << Stroke{{13, 1}, {20, 9}} << QStringList{};
        // Even widths grow up and left of the point. Width 2 at (5, 5) covers columns and rows 4
        // to 5, width 3 covers 4 to 6, and width 4 covers 3 to 6.
        QTest::newRow("pen width 2") << 0 << 2 << false << 0 << 1 << Stroke{{5, 5}}
                                     << QStringList{"............", "............", "............",
                                                    "............", "....##......", "....##......"};
        QTest::newRow("pen width 3") << 0 << 3 << false << 0 << 1 << Stroke{{5, 5}}
                                     << QStringList{"............", "............", "............",
                                                    "............", "....###.....", "....###.....",
                                                    "....###....."};
        QTest::newRow("pen width 4") << 0 << 4 << false << 0 << 1 << Stroke{{5, 5}}
                                     << QStringList{"............", "............", "............",
                                                    "...####.....", "...####.....", "...####.....",
                                                    "...####....."};
    }

    void shapes()
    {
        QFETCH(int, tool);
        QFETCH(int, width);
        QFETCH(bool, fill);
        QFETCH(int, color);
        QFETCH(int, background);
        QFETCH(Stroke, stroke);
        QFETCH(QStringList, expected);

        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        // Every cell gets the same background, so the expected picture can be padded with it and
        // cell 18's bytes serve as a fixed reference.
        for (McmChar *c : std::as_const(f.cells))
            c->clear(char(background));
        // Saved before drawing, so that strokes which cross the cell's right edge can be shown not
        // to spill into the neighbour.
        const QByteArray neighbour = Fixture::bytes(f.cell(18));
        f.view.setDrawTool(tool);
        f.view.setDrawWidth(width);
        f.view.setFill(fill);
        f.view.setDrawColor(color);

        // The announcement comes before the first pixel changes.
        const QByteArray before = Fixture::bytes(f.cell());
        QList<bool> unchangedAtSignal;
        // Records, at each emission, whether the cell still held its old bytes.
        connect(&f.view, &MyGraphicsView::charsetChangging, &f.view,
                [&] { unchangedAtSignal << (Fixture::bytes(f.cell()) == before); });

        f.stroke(stroke);
        // Exactly one entry, and it is true: one announcement per stroke, made before any pixel is
        // written. This holds even when nothing is drawn.
        QCOMPARE(unchangedAtSignal, QList<bool>{true});
        QCOMPARE(Fixture::picture(f.cell()),
                 padded(expected, QStringLiteral("#.o3").at(background)));
        // Some strokes run past x = 11 into the area of cell 18, which must keep every byte.
        QCOMPARE(Fixture::bytes(f.cell(18)), neighbour);
        // Drawing must not forward events to the scene, select items or move the cell.
        QCOMPARE(f.sceneEvents.count, 0);
        QVERIFY(f.scene.selectedItems().isEmpty());
        QCOMPARE(f.cell()->pos(), QPointF(12, 18));
    }

    void nextStrokeStartsAfresh()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.setDrawTool(1);
        // Two line strokes drawn one after the other produce two separate segments. The second
        // does not start from where the first ended.
        f.stroke({{0, 0}, {3, 0}});
        f.stroke({{0, 2}, {3, 2}});
        QCOMPARE(Fixture::picture(f.cell()),
                 padded({"####........", "............", "####........"}, '.'));
    }

    void settingsDuringStrokeApplyToCommit()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.press({1, 1});
        f.move({4, 3});
        // The tool, colour and fill changes come mid-stroke, after a pen move to (4, 3). The
        // committed shape is a white filled rectangle from (1, 1) to (3, 2), covering columns 1 to
        // 4 and rows 1 to 3, and the pen path leaves no trace.
        f.view.setDrawTool(2);
        f.view.setDrawColor(2);
        f.view.setFill(true);
        f.move({3, 2});
        f.release({3, 2});
        QCOMPARE(Fixture::picture(f.cell()),
                 padded({"............", ".oooo.......", ".oooo.......", ".oooo......."}, '.'));
    }

    void roundCornerRadius()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.setDrawTool(4);
        f.view.setRoundCorner(0);
        // The drag from (0, 0) to (4, 3) gives an outline over columns 0 to 5 and rows 0 to 4.
        f.stroke({{0, 0}, {4, 3}});
        // Radius 0 is a plain rectangle.
        QCOMPARE(Fixture::picture(f.cell()),
                 padded({"######......", "#....#......", "#....#......", "#....#......",
                         "######......"},
                        '.'));
    }

    void rightButtonAndStrayMoves()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QSignalSpy changes(&f.view, &MyGraphicsView::charsetChangging);
        const QByteArray before = Fixture::bytes(f.cell());

        // A hover move, a whole right-button drag and a left release with no press before it must
        // neither announce nor change anything.
        f.move({2, 2}, Qt::NoButton);
        f.press({2, 2}, Qt::RightButton);
        f.move({6, 6}, Qt::RightButton);
        f.release({6, 6}, Qt::RightButton);
        f.release({6, 6});
        QCOMPARE(changes.count(), 0);
        QCOMPARE(Fixture::bytes(f.cell()), before);

        // A stroke stays open across the other button.
        f.view.setDrawTool(1);
        // The right-button press at (3, 9) does not become a stroke point. The line still runs
        // from (1, 1) to (6, 1), and it is committed only by the left release.
        f.press({1, 1});
        f.press({3, 9}, Qt::RightButton);
        f.release({3, 9}, Qt::RightButton);
        QCOMPARE(changes.count(), 0);
        f.move({6, 1}, Qt::LeftButton | Qt::RightButton);
        f.release({6, 1});
        // The left release is the one that commits, and it gives one announcement for the whole
        // stroke.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(Fixture::picture(f.cell()), padded({"............", ".######....."}, '.'));

        QCOMPARE(f.sceneEvents.count, 0);
        QVERIFY(f.scene.selectedItems().isEmpty());
        QCOMPARE(f.cell()->pos(), QPointF(12, 18));
    }

    void withoutEditedCell()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        // With no edited cell, a click changes no cell and emits nothing.
        f.view.centerOn(nullptr);
        QSignalSpy changes(&f.view, &MyGraphicsView::charsetChangging);
        const QByteArray before = Fixture::bytes(f.cell());
        QTest::mousePress(f.view.viewport(), Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseRelease(f.view.viewport(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(Fixture::bytes(f.cell()), before);
        const QImage img = f.view.viewport()->grab().toImage();
        // The middle scan line shows no grid colour once no cell is edited.
        QVERIFY(gridRuns(img, img.height() / 2).isEmpty());
    }

    void wheel()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QVERIFY(f.view.verticalScrollBar()->maximum() > 0);
        const int h = f.view.horizontalScrollBar()->value();
        const int v = f.view.verticalScrollBar()->value();
        const QByteArray before = Fixture::bytes(f.cell());
        QSignalSpy zoom(&f.view, &MyGraphicsView::scaleChange);
        QSignalSpy changes(&f.view, &MyGraphicsView::charsetChangging);

        // Up and down steps zoom in and out, and a zero delta does nothing. The scroll bars keep
        // their values after each event, so the view does not scroll.
        const QList<int> deltas{120, -120, 0};
        for (int delta : deltas) {
            f.wheel(delta);
            QCOMPARE(f.view.horizontalScrollBar()->value(), h);
            QCOMPARE(f.view.verticalScrollBar()->value(), v);
        }
        // Two emissions: true for the step of +120, false for −120, and none for 0.
        QCOMPARE(zoom.count(), 2);
        QCOMPARE(zoom.at(0).at(0).toBool(), true);
        QCOMPARE(zoom.at(1).at(0).toBool(), false);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(Fixture::bytes(f.cell()), before);
        QCOMPARE(f.sceneEvents.count, 0);
        QVERIFY(f.scene.selectedItems().isEmpty());
    }

    void wheelWithoutVerticalTurn_data()
    {
        QTest::addColumn<QPoint>("angleDelta");
        QTest::addColumn<int>("phase");
        QTest::newRow("tilted right") << QPoint(120, 0) << int(Qt::NoScrollPhase);
        QTest::newRow("tilted left") << QPoint(-120, 0) << int(Qt::NoScrollPhase);
        QTest::newRow("sideways swipe") << QPoint(-36, 0) << int(Qt::ScrollUpdate);
        QTest::newRow("touchpad scroll begins") << QPoint() << int(Qt::ScrollBegin);
        QTest::newRow("touchpad scroll ends") << QPoint() << int(Qt::ScrollEnd);
    }
    void wheelWithoutVerticalTurn()
    {
        QFETCH(QPoint, angleDelta);
        QFETCH(int, phase);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        const int h = f.view.horizontalScrollBar()->value();
        QSignalSpy zoom(&f.view, &MyGraphicsView::scaleChange);
        const QPoint pos = f.at(QPoint(5, 5));
        // Horizontal deltas and touchpad phase events with no vertical part must neither zoom nor
        // scroll sideways.
        QWheelEvent e(pos, f.view.viewport()->mapToGlobal(pos), QPoint(), angleDelta,
                      Qt::NoButton, {}, Qt::ScrollPhase(phase), false);
        QApplication::sendEvent(f.view.viewport(), &e);
        QCOMPARE(zoom.count(), 0);
        QCOMPARE(f.view.horizontalScrollBar()->value(), h);
    }

    void keysKeepTheCell_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("page down") << int(Qt::Key_PageDown);
        QTest::newRow("page up") << int(Qt::Key_PageUp);
        QTest::newRow("down") << int(Qt::Key_Down);
        QTest::newRow("up") << int(Qt::Key_Up);
        QTest::newRow("right") << int(Qt::Key_Right);
        QTest::newRow("left") << int(Qt::Key_Left);
    }
    void keysKeepTheCell()
    {
        QFETCH(int, key);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        // Both scroll ranges must be open; otherwise the keys could not move the view anyway, and
        // the test would prove nothing.
        QVERIFY(f.view.horizontalScrollBar()->maximum() > 0);
        QVERIFY(f.view.verticalScrollBar()->maximum() > 0);
        const QPointF centre = f.view.mapToScene(f.view.viewport()->rect().center());
        f.view.setFocus();
        // Three presses of the key give any scrolling it might cause room to show.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&f.view, Qt::Key(key));
        // The centre is compared exactly: the keys must leave the view centred on the edited cell.
        QCOMPARE(f.view.mapToScene(f.view.viewport()->rect().center()), centre);
        // What is drawn next still lands on the edited cell.
        f.stroke({{4, 4}});
        QCOMPARE(f.cell()->pixel(4, 4), 0);
    }

    // Just outside the cell rounds away from it, not onto its first column or row.
    void clickJustOutsidePaintsNothing_data()
    {
        QTest::addColumn<QPointF>("at"); // in the edited cell's own coordinates
        QTest::newRow("left of column 0") << QPointF(-0.3, 5.5);
        QTest::newRow("above row 0") << QPointF(5.5, -0.3);
        QTest::newRow("above the top-left corner") << QPointF(-0.3, -0.3);
        QTest::newRow("left, at the bottom row") << QPointF(-0.4, 17.5);
    }
    void clickJustOutsidePaintsNothing()
    {
        QFETCH(QPointF, at);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        const QByteArray before = Fixture::bytes(f.cell());
        // The point is only 0.3 or 0.4 of a pixel outside the cell, so a conversion that truncated
        // toward zero would land on column 0 or row 0.
        const QPoint p = f.view.mapFromScene(f.cell()->mapToScene(at));
        // Checks that the point still lies outside the cell after the round trip through whole
        // viewport pixels, so the click really tests the outside.
        QVERIFY(!f.cell()->contains(f.cell()->mapFromScene(f.view.mapToScene(p))));
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(Fixture::bytes(f.cell()), before);
        QCOMPARE(f.sceneEvents.count, 0);
    }

    // The second press of a quick pair arrives as a double click.
    void strokeRightAfterAClick_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("pen") << 0
                             << QStringList{"............", "............", "..#.........",
                                            "............", "....#####..."};
        QTest::newRow("line") << 1
                              << QStringList{"............", "............", "............",
                                             "............", "....#####..."};
        QTest::newRow("rectangle")
            << 2
            << QStringList{"............", "............", "............", "............",
                           "....######..", "....#....#..", "....#....#..", "....######.."};
    }
    void strokeRightAfterAClick()
    {
        QFETCH(int, tool);
        QFETCH(QStringList, expected);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.setDrawTool(tool);
        QSignalSpy changes(&f.view, &MyGraphicsView::charsetChangging);
        // The click at (2, 2) paints a dot with the pen and nothing with the shape tools. The
        // double click at (4, 4) must then start a new stroke rather than be dropped.
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, f.at(QPoint(2, 2)));
        QTest::mouseDClick(f.view.viewport(), Qt::LeftButton, {}, f.at(QPoint(4, 4)));
        // The rectangle drag ends at (8, 6), so its outline covers columns 4 to 9 and rows 4 to 7.
        // The pen and the line end at (8, 4) and give a run over columns 4 to 8.
        QTest::mouseMove(f.view.viewport(), f.at(QPoint(6, tool == 2 ? 6 : 4)));
        QTest::mouseMove(f.view.viewport(), f.at(QPoint(8, tool == 2 ? 6 : 4)));
        QTest::mouseRelease(f.view.viewport(), Qt::LeftButton, {},
                            f.at(QPoint(8, tool == 2 ? 6 : 4)));
        // Two announcements: one for the click and one for the stroke that began with the double
        // click.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(Fixture::picture(f.cell()), padded(expected, '.'));
    }

    void grid_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("10x") << 10.0;
        QTest::newRow("15x") << 15.0;
    }

    void grid()
    {
        QFETCH(qreal, zoom);
        Fixture f(zoom);
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        // A scan line through the middle of pixel row 4, and one down column 3.
        const QPoint mid = f.at({3, 4});

        // Grabs the viewport only, so scan lines can use the viewport positions that at() returns.
        QImage img = f.view.viewport()->grab().toImage();
        // Across the 12 pixel columns, the grid shows 13 one-pixel lines, one at each column edge,
        // at both zooms. A line thicker than one device pixel would break the run lengths.
        QCOMPARE(gridRuns(img, mid.y()), QList<int>(13, 1));
        // Rotating the grab turns the vertical scan line into a row that gridRuns can walk. The 18
        // pixel rows give 19 edge lines.
        QCOMPARE(gridRuns(img.transformed(QTransform().rotate(90)), img.width() - 1 - mid.x()),
                 QList<int>(19, 1));

        f.view.setGrid(false);
        img = f.view.viewport()->grab().toImage();
        // With the grid off, the same scan lines still meet two one-pixel runs of grid colour
        // each.
        QCOMPARE(gridRuns(img, mid.y()), QList<int>(2, 1));
        QCOMPARE(gridRuns(img.transformed(QTransform().rotate(90)), img.width() - 1 - mid.x()),
                 QList<int>(2, 1));
    }

    void pendingShapeIsShown()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.setGrid(false);
        f.view.setDrawColor(2);
        f.press({3, 4});
        const QImage img = f.view.viewport()->grab().toImage();
        // On press, the white pixel is painted on screen while the cell still holds value 1. It is
        // written only on release.
        QCOMPARE(img.pixelColor(f.at({3, 4})), QColor(Qt::white));
        QVERIFY(img.pixelColor(f.at({4, 4})) != QColor(Qt::white));
        // The pixel is still transparent: a press alone only previews.
        QCOMPARE(f.cell()->pixel(3, 4), 1);
        f.release({3, 4});
        // The release commits the value, and the pixel keeps looking the same as in the preview.
        QCOMPARE(f.cell()->pixel(3, 4), 2);
        const QImage after = f.view.viewport()->grab().toImage();
        QCOMPARE(after.pixelColor(f.at({3, 4})), QColor(Qt::white));
    }

    // At every step of a stroke the view shows what a full repaint of it
    // shows, and the release writes exactly the pixels the last step showed.
    void previewEqualsFullRepaint_data()
    {
        QTest::addColumn<Stroke>("stroke");
        QTest::addColumn<int>("tool");
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("zoom");
        // Each new point of this one moves pixels of the polyline far from
        // its newest piece.
        QList<QPair<QString, Stroke>> strokes{
            {QStringLiteral("back up the cell"), Stroke{{8, 10}, {7, 9}, {3, 0}, {1, 1}}}};
        // A fixed seed makes the same random strokes, and so the same row names, on every run.
        QRandomGenerator random(20261215);
        // Random walks, long steps and short ones, around the cell and out of it.
        for (int n = 1; n <= 3; ++n) {
            Stroke points{{random.bounded(0, 12), random.bounded(0, 18)}};
            while (points.size() < 8) {
                // Each step reaches up to 2 or up to 9 pixels each way, chosen at random.
                const int reach = random.bounded(2) ? 2 : 9;
                const QPoint p = points.last()
                                 + QPoint(random.bounded(-reach, reach + 1),
                                          random.bounded(-reach, reach + 1));
                // Points outside this margin around the 12 × 18 cell are rejected and drawn again.
                // The loop runs until the stroke has 8 points.
                if (p.x() >= -2 && p.x() <= 13 && p.y() >= -1 && p.y() <= 18)
                    points << p;
            }
            strokes.append({QStringLiteral("random %1").arg(n), points});
        }
        const QStringList tools{"pen", "line", "rectangle", "ellipse", "rounded rectangle"};
        // Four strokes × five tools × widths 1 to 4 × zooms 10 to 15 give 480 rows.
        for (const auto &[name, points] : std::as_const(strokes))
            for (int tool = 0; tool < tools.size(); ++tool)
                for (int width = 1; width <= 4; ++width)
                    for (int zoom = 10; zoom <= 15; ++zoom)
                        QTest::newRow(qPrintable(QStringLiteral("%1, %2, width %3, %4x")
                                                     .arg(name, tools.at(tool))
                                                     .arg(width)
                                                     .arg(zoom)))
                            << points << tool << width << qreal(zoom);
    }

    void previewEqualsFullRepaint()
    {
        QFETCH(Stroke, stroke);
        QFETCH(int, tool);
        QFETCH(int, width);
        QFETCH(qreal, zoom);
        Fixture f(zoom);
        // Room for the points around the cell.
        f.view.resize(400, 420);
        f.view.centerOn(f.cell());
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.setDrawTool(tool);
        f.view.setDrawWidth(width);
        // Waiting briefly and flushing events lets the pending paints finish before a grab.
        auto settle = [] {
            QTest::qWait(1);
            QCoreApplication::processEvents();
        };
        settle();
        const QRegion whole(f.view.rect());

        QImage shown;
        // The first point is a press and the rest are left-button moves. The check runs after
        // each, so a stale preview at any step fails.
        for (int i = 0; i < stroke.size(); ++i) {
            if (i == 0)
                f.press(stroke.first());
            else
                f.move(stroke.at(i));
            settle();
            // Kept after the loop: the last preview is what the release is expected to write.
            shown = onScreen(&f.view);
            // An empty string from firstDifference means the grab and the full repaint agree
            // everywhere in the view's rectangle.
            const QString difference = firstDifference(shown, repainted(&f.view), whole);
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("at point %1: ").arg(i) + difference));
        }
        // The release is sent at the last point without a move of its own, so it must commit
        // exactly the last preview.
        f.release(stroke.last());

        // The cell was transparent and the shape is black.
        QStringList preview;
        for (int y = 0; y < McmChar::Height; ++y) {
            QString row;
            for (int x = 0; x < McmChar::Width; ++x) {
                // The grab covers the whole view, so viewport positions are mapped into view
                // coordinates before being read.
                const QPoint at = f.view.viewport()->mapTo(&f.view, f.at({x, y}));
                row += shown.pixelColor(at) == QColor(Qt::black) ? u'#' : u'.';
            }
            preview << row;
        }
        QCOMPARE(Fixture::picture(f.cell()), preview);
    }

    // A setting changed during a stroke shows in full at the next move.
    void settingDuringStrokeEqualsFullRepaint_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("value");
        QTest::newRow("rectangle, width 1 to 4") << 2 << "width" << 4;
        QTest::newRow("pen, width 1 to 3") << 0 << "width" << 3;
        QTest::newRow("rectangle to ellipse") << 2 << "tool" << 3;
        QTest::newRow("ellipse filled") << 3 << "fill" << 1;
        QTest::newRow("rectangle in white") << 2 << "colour" << 2;
        QTest::newRow("rounded rectangle, corner 2 to 5") << 4 << "corner" << 5;
    }

    void settingDuringStrokeEqualsFullRepaint()
    {
        QFETCH(int, tool);
        QFETCH(QString, setting);
        QFETCH(int, value);
        Fixture f(12);
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.view.setDrawTool(tool);
        f.press({1, 1});
        f.move({9, 14});
        // Changes exactly one setting after the drag to (9, 14). A fill value of 1 means true.
        if (setting == QLatin1String("width"))
            f.view.setDrawWidth(value);
        else if (setting == QLatin1String("tool"))
            f.view.setDrawTool(value);
        else if (setting == QLatin1String("fill"))
            f.view.setFill(value);
        else if (setting == QLatin1String("colour"))
            f.view.setDrawColor(value);
        else
            f.view.setRoundCorner(value);
        // Lets the setting's own repaint run before the next move.
        QTest::qWait(1);
        QCoreApplication::processEvents();
        // Two moves after the change, each followed by a comparison of the grab with a full
        // repaint.
        for (const QPoint &p : {QPoint(8, 13), QPoint(6, 9)}) {
            f.move(p);
            QTest::qWait(1);
            QCoreApplication::processEvents();
            QCOMPARE(firstDifference(onScreen(&f.view), repainted(&f.view), QRegion(f.view.rect())),
                     QString());
        }
        f.release({6, 9});
    }

    void cursorFollowsTool()
    {
        Fixture f;
        // Each shape tool shows the plain arrow cursor.
        for (int tool = 1; tool <= 4; ++tool) {
            f.view.setDrawTool(tool);
            QCOMPARE(f.view.cursor().shape(), Qt::ArrowCursor);
        }
        // The pen cursor needs the picture in the resource system. Without it, the remaining
        // checks are skipped, not failed.
        if (!QFile::exists(QStringLiteral(":/rcs/pen.png")))
            QSKIP("the pen cursor picture is not built in");
        f.view.setDrawTool(0);
        QCOMPARE(f.view.cursor().shape(), Qt::BitmapCursor);
        // The hot spot (1, 15) sits near the picture's bottom-left corner.
        QCOMPARE(f.view.cursor().hotSpot(), QPoint(1, 15));
        MyGraphicsView fresh;
        // A new view shows the pen cursor from the start, matching the pen default that
        // defaultsAndCentring checks.
        QCOMPARE(fresh.cursor().shape(), Qt::BitmapCursor);
    }
};

// QTEST_MAIN creates the QApplication that the widgets and the synthetic events need, then runs
// every private slot above.
QTEST_MAIN(tst_MyGraphicsView)
#include "tst_mygraphicsview.moc"
