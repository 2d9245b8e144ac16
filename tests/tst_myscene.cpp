/*
 * Drives the character-page scene through a real, shown QGraphicsView by sending synthetic mouse,
 * double-click and drag-and-drop events to the viewport. Page pairs the scene with that view and
 * turns scene points into viewport pixels, so each gesture passes through the view's own mapping.
 * The free helpers compute expected orders: orderOf lists former indexes by slot, and
 * allowedOrders lists every result one gesture may give. randomGestures uses allowedOrders to
 * check a thousand seeded gestures. init builds a fresh 2x Page before each test row, and a
 * message handler installed for the whole run collects debug output for the drop tests.
 */
#include "pagescene.h"
#include "mcmchar.h"
#include "myscene.h"
#include "viewshot.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QRubberBand>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <array>
#include <memory>

namespace {

// Debug-level messages seen since the last init; dropFiles and dropImageData look for their
// expected lines here.
QStringList debugLines;
// Handler that was installed before recordDebug, kept so output still reaches it and so
// cleanupTestCase can put it back.
QtMessageHandler previousHandler = nullptr;

void recordDebug(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Only debug messages are kept, so warnings never satisfy a test that looks for a debug line.
    if (type == QtDebugMsg)
        debugLines << text;
    // Every message type is passed on, so test output stays visible while recording.
    if (previousHandler)
        previousHandler(type, context, text);
}

// Scene point at the middle of a slot: slots are 12 wide and 18 high, 16 to a row. For example, 37
// gives column 5 and row 2, so the point is (66, 45).
QPointF centreOf(int index)
{
    return QPointF(index % 16 * 12 + 6, index / 16 * 18 + 9);
}

// The page as the main window builds it, shown in a real view (at 2x unless
// told), with room around the page to press beside it. cells[i] started with
// the index i.
struct Page : PageScene
{
    // View the scene is shown in. The events below go to its viewport, so they pass through the
    // view's scale and frame.
    QGraphicsView view;

    // zoom scales the view, so one scene unit covers zoom pixels. The fixed size fits the 192 by
    // 288 page plus a pixel margin: at 2x that is 440 by 640.
    explicit Page(int zoom = 2)
    {
        scene.setView(&view);
        view.setScene(&scene);
        view.scale(zoom, zoom);
        view.setAcceptDrops(true);
        view.setFixedSize(192 * zoom + 56, 288 * zoom + 64);
        view.show();
    }

    // Builds a mouse event at the viewport pixel under a scene point, with a matching global
    // position, and sends it to the viewport. sendEvent delivers it at once, so a test can check
    // the scene on the next line.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers)
    {
        // mapFromScene rounds to whole pixels. This is why init checks that half-unit points
        // survive the round trip at 2x.
        const QPoint p = view.mapFromScene(at);
        QMouseEvent event(type, p, view.viewport()->mapToGlobal(p), button, buttons, modifiers);
        QApplication::sendEvent(view.viewport(), &event);
    }
    void press(QPointF at, Qt::KeyboardModifiers m = {})
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, m);
    }
    void drag(QPointF at, Qt::KeyboardModifiers m = {})
    {
        // A move reports no changing button but holds Left in buttons, as Qt reports a move with
        // the button still down.
        mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, m);
    }
    // A move with no button held, which tests pointer tracking only.
    void hover(QPointF at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, {}); }
    void release(QPointF at, Qt::KeyboardModifiers m = {})
    {
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, m);
    }
    // Press and release at the same slot centre, with no move in between.
    void click(int index, Qt::KeyboardModifiers m = {})
    {
        press(centreOf(index), m);
        release(centreOf(index), m);
    }
    // Clears first so the result is exactly the listed slots. Each entry is Ctrl-clicked, and a
    // Ctrl click toggles, so a slot listed twice ends up unselected.
    void select(const QList<int> &indexes)
    {
        scene.clearSelection();
        for (int i : indexes)
            click(i, Qt::ControlModifier);
    }
    // Current slots of the selected cells, not their former indexes.
    QList<int> selection() const
    {
        QList<int> out;
        for (McmChar *c : cells)
            if (c->isSelected())
                out << c->index();
        // Sorted, so comparisons with literal lists do not depend on the order of cells.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Former indexes in the order the page now holds them.
    QList<int> order() const { return orderOf(cells); }
    // out[slot] = position in page, which is the former index because cells[i] began at index i.
    // Example: after 37 goes behind 38, cells[37] has index 38 and cells[38] has index 37, so
    // out[37] = 38 and out[38] = 37. page must hold 256 cells with indexes 0..255; a missing index
    // would stay -1.
    static QList<int> orderOf(const QList<McmChar *> &page)
    {
        QList<int> out(256, -1);
        for (int i = 0; i < 256; ++i)
            out[page[i]->index()] = i;
        return out;
    }
    // A second page, out of the scene as the window keeps the page not shown;
    // switchPage() trades the two as the window does.
    QList<McmChar *> hidden;
    // Deletes whichever cells the list holds at teardown. After an odd number of switchPage calls,
    // that is the first page's cells.
    ~Page() { qDeleteAll(hidden); }
    // Builds 256 cells numbered as page 1, each placed on its own slot by updatePos, but never
    // added to the scene.
    void addSecondPage()
    {
        for (int i = 0; i < 256; ++i) {
            auto *cell = new McmChar;
            cell->setPageIndex(1);
            cell->setIndex(i);
            cell->updatePos();
            hidden << cell;
        }
    }
    // Swaps the shown cells with the held ones, as the window does when the page changes.
    void switchPage()
    {
        // Ends any press under way before the shown cells leave the scene. randomGestures switches
        // while the button is held.
        scene.endPress();
        for (McmChar *c : std::as_const(cells))
            scene.removeItem(c);
        std::swap(cells, hidden);
        for (McmChar *c : std::as_const(cells))
            scene.addItem(c);
        // Hover is worked out again for the newly added cells. randomGestures checks afterwards
        // that the cell under the pointer, and no other, shows as hovered.
        scene.updateHover();
    }
    // The drop goes where the drag entered, as in a real drag from the desktop.
    void dropOn(QPointF at, const QMimeData *data)
    {
        // Enter, move and drop use the same pixel and copy action. QVERIFY failing here returns
        // from this helper only, but the failure is still recorded for the test.
        const QPoint p = view.mapFromScene(at);
        QDragEnterEvent enter(p, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(p, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(p, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &drop);
    }
    // First rubber band under the view, or null before one is made; rubberBand shows that a plain
    // click makes none.
    QRubberBand *band() const { return view.findChild<QRubberBand *>(); }
};

// Every index once, every cell on its slot.
bool isSettledPermutation(const QList<McmChar *> &cells)
{
    // Indexes outside 0..255 or seen twice fail before seen is read out of range. The list size
    // itself is not checked.
    QList<bool> seen(256, false);
    for (McmChar *c : cells) {
        const int i = c->index();
        if (i < 0 || i > 255 || seen[i])
            return false;
        seen[i] = true;
        // A settled cell's position is its slot's top-left: index 37 must sit at (60, 36).
        if (c->pos() != QPointF(i % 16 * 12, i / 16 * 18))
            return false;
    }
    return true;
}

// Checks the cells now in the scene, whichever page they belong to.
bool isSettledPermutation(const Page &page)
{
    return isSettledPermutation(page.cells);
}

// The page orders a release may leave, worked out from what the moves mean:
// the order as it was, the selection inserted behind any cell that neither
// it nor its follower is selected (256: at the end), or the selection shifted
// by one index offset, each selected cell trading places with the
// unselected one it lands on. order lists former indexes by slot and
// selected holds slots.
QList<QList<int>> allowedOrders(const QList<int> &order, const QList<int> &selected)
{
    // The first entry is the unchanged order, which covers a gesture that moves nothing.
    QList<QList<int>> out{order};
    // With no selection, nothing can move.
    if (selected.isEmpty())
        return out;
    // One entry past the page, so isSelected[t + 1] at t = 255 reads the always-false slot 256.
    QList<bool> isSelected(257, false);
    for (int s : selected)
        isSelected[s] = true;
    // t is the slot the selection goes behind. Example: selected {3, 7} with t = 10 gives
    // 0,1,2,4,5,6,8,9,10,3,7,11..., the same order insertSelection expects.
    for (int t = 0; t <= 256; ++t) {
        if (t < 256 && (isSelected[t] || isSelected[t + 1]))
            continue;
        QList<int> moved;
        // qMin keeps t = 256 inside the page, so the whole unselected rest goes first and the
        // selection last.
        for (int i = 0; i <= qMin(t, 255); ++i)
            if (!isSelected[i])
                moved << order[i];
        // Selected cells keep the order of selected. page->selection() sorts it, so they arrive in
        // slot order.
        for (int s : selected)
            moved << order[s];
        for (int i = t + 1; i < 256; ++i)
            if (!isSelected[i])
                moved << order[i];
        out << moved;
    }
    // d is how far each selected slot shifts back: slot s trades with slot s - d. d = -24 on {16,
    // 17} swaps 16 with 40 and 17 with 41.
    for (int d = -255; d <= 255; ++d) {
        bool fits = d != 0;
        // Every landing slot must be on the page and unselected. Because each s is distinct, the
        // swaps never touch the same slot twice.
        for (int s : selected)
            fits = fits && s - d >= 0 && s - d < 256 && !isSelected[s - d];
        if (!fits)
            continue;
        QList<int> swapped = order;
        for (int s : selected)
            std::swap(swapped[s], swapped[s - d]);
        out << swapped;
    }
    return out;
}

// Formats a list for failure messages, e.g. {3,7}.
QString listed(const QList<int> &values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return QLatin1Char('{') + out.join(QLatin1Char(',')) + QLatin1Char('}');
}

// "slot:former" for every slot whose character changed.
QString changedSlots(const QList<int> &before, const QList<int> &after)
{
    QStringList out;
    for (int i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i])
            out << QStringLiteral("%1:%2").arg(i).arg(after[i]);
    return out.isEmpty() ? QStringLiteral("no change") : out.join(QLatin1Char(' '));
}

// Order of an untouched page: slot i holds former index i.
QList<int> identity()
{
    QList<int> out;
    for (int i = 0; i < 256; ++i)
        out << i;
    return out;
}

} // namespace

// QtTest runs init and cleanup around every test function and every data row, so each starts with
// an untouched page with no selection beyond what it sets.
class tst_MyScene : public QObject
{
    Q_OBJECT

    std::unique_ptr<Page> page;

private slots:
    // Installed once for the whole run; qInstallMessageHandler returns the previous handler, which
    // is kept.
    void initTestCase() { previousHandler = qInstallMessageHandler(recordDebug); }
    // Restores the handler that was there before the run.
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void init()
    {
        // A 2x page. randomGestures replaces it with one at its own zoom.
        page = std::make_unique<Page>();
        // Grabs, cursor checks and coordinate mapping need the view on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&page->view));
        // The helpers rely on scene points surviving the trip through the view.
        QCOMPARE(page->view.mapToScene(page->view.mapFromScene(QPointF(41.5, 8.5))),
                 QPointF(41.5, 8.5));
        // Cleared after setup, so only messages from the test itself are seen.
        debugLines.clear();
    }
    // Destroying Page removes the view along with the scene it inherits.
    void cleanup() { page.reset(); }

    void insertDropTarget_data()
    {
        // The pressed cell is also the one selected, since the press selects it.
        QTest::addColumn<int>("cell");
        QTest::addColumn<QPointF>("pressAt");
        QTest::addColumn<QPointF>("moveTo");
        // target is the slot the cell ends up behind; -1 means nothing moves, and 256 means past
        // the last slot.
        QTest::addColumn<int>("target");

        const QPointF c37 = centreOf(37);
        // The row names give how far the dragged centre moved from 66. A centre at or right of a
        // slot's centre goes behind that slot; left of it, behind the slot before. So 77.5 stays
        // behind 37, 78 goes behind 38, and 53.5 goes behind 35.
        QTest::newRow("no move along the row") << 37 << c37 << c37 << -1;
        QTest::newRow("e=11.5") << 37 << c37 << c37 + QPointF(11.5, 0) << -1;
        QTest::newRow("e=-12") << 37 << c37 << c37 + QPointF(-12, 0) << -1;
        QTest::newRow("e=12") << 37 << c37 << c37 + QPointF(12, 0) << 38;
        QTest::newRow("e=23.5") << 37 << c37 << c37 + QPointF(23.5, 0) << 38;
        QTest::newRow("e=24") << 37 << c37 << c37 + QPointF(24, 0) << 39;
        QTest::newRow("e=-12.5") << 37 << c37 << c37 + QPointF(-12.5, 0) << 35;
        QTest::newRow("e=-24") << 37 << c37 << c37 + QPointF(-24, 0) << 35;
        QTest::newRow("e=-24.5") << 37 << c37 << c37 + QPointF(-24.5, 0) << 34;
        // Pressed 5 left of and 7 above the centre, then moved 12 right, so the cell's centre
        // lands on slot 38's centre, as in the e=12 row.
        QTest::newRow("off-centre press") << 37 << c37 + QPointF(-5, -7)
                                          << c37 + QPointF(7, -7) << 38;
        // The 18 units right of row 2 (x 192..210) give 48, one past the row's last slot 47. From
        // x 210 on, nothing happens.
        QTest::newRow("row end 198") << 37 << c37 << QPointF(198, 45) << 48;
        QTest::newRow("row end 209.5") << 37 << c37 << QPointF(209.5, 45) << 48;
        QTest::newRow("past row end") << 37 << c37 << QPointF(210, 45) << -1;
        // Left of row 2, down to 18 units off the page, the target is 31, the slot before the row.
        QTest::newRow("row start 5.5") << 37 << c37 << QPointF(5.5, 45) << 31;
        QTest::newRow("row start -17.5") << 37 << c37 << QPointF(-17.5, 45) << 31;
        QTest::newRow("before row start") << 37 << c37 << QPointF(-18, 45) << -1;
        // x 0 is the left half of slot 0, and there is no slot before it to go behind.
        QTest::newRow("no gap before cell 0") << 5 << centreOf(5) << QPointF(0, 9) << -1;
        // Up to 18 units above the page counts as row 0, where x 90 is slot 7's centre. Below y
        // 288, nothing counts.
        QTest::newRow("above the page") << 37 << c37 << QPointF(90, -17.5) << 7;
        QTest::newRow("too far above") << 37 << c37 << QPointF(90, -18) << -1;
        QTest::newRow("bottom row") << 37 << c37 << QPointF(90, 287.5) << 247;
        QTest::newRow("below the page") << 37 << c37 << QPointF(90, 288) << -1;
        QTest::newRow("far outside") << 37 << c37 << QPointF(-100, -100) << -1;
        // Both 255 and 256 put the cell last; the difference shows only in the markers
        // foregroundMarkers checks.
        QTest::newRow("end of the page") << 245 << centreOf(245) << QPointF(200, 279) << 256;
        QTest::newRow("after cell 255") << 37 << c37 << QPointF(186, 279) << 255;
    }
    void insertDropTarget()
    {
        QFETCH(int, cell);
        QFETCH(QPointF, pressAt);
        QFETCH(QPointF, moveTo);
        QFETCH(int, target);

        // Spies start before the press so the count covers the whole gesture. charsetChangging is
        // the scene's signal under that name.
        QSignalSpy changing(&page->scene, &MyScene::charsetChangging);
        page->press(pressAt);
        QCOMPARE(page->selection(), QList<int>{cell});
        // This spy starts after the press, so the press selecting the cell is not counted; only
        // the release's change is.
        QSignalSpy selectionChanged(&page->scene, &QGraphicsScene::selectionChanged);
        page->drag(moveTo);
        page->release(moveTo);

        QVERIFY(isSettledPermutation(*page));
        QList<int> expected = identity();
        if (target != -1) {
            expected.removeAt(cell);
            // Removing first shifts later slots down. Example: 37 behind 35 inserts at 36, giving
            // ...35,37,36,38; 37 behind 38 inserts at 38, giving ...38,37,39. qMin turns 256 into
            // 255, the last position.
            expected.insert(qMin(cell < target ? target : target + 1, 255), cell);
        }
        QCOMPARE(page->order(), expected);
        QCOMPARE(changing.size(), target == -1 ? 0 : 1);
        QCOMPARE(selectionChanged.size(), target == -1 ? 0 : 1);
        // cells[cell] is the pressed cell, and its index is its new slot, so it stays the only one
        // selected.
        QCOMPARE(page->selection(), QList<int>{page->cells[cell]->index()});
    }

    void insertSelection()
    {
        page->select({3, 7});
        QCOMPARE(page->selection(), (QList<int>{3, 7}));
        QSignalSpy changing(&page->scene, &MyScene::charsetChangging);
        // Records cell 3's index at the moment of the announcement.
        QList<int> indexAtAnnouncement;
        connect(&page->scene, &MyScene::charsetChangging, this,
                [&] { indexAtAnnouncement << page->cells[3]->index(); });

        page->press(centreOf(3));
        page->drag(QPointF(80, 9));
        // Pointer moved 90 right of the press at cell 3's centre, so the centre reaches x 132:
        // slot 11's left edge. That is the left half of 11, so the selection goes behind 10.
        page->drag(QPointF(132, 9));
        page->release(QPointF(132, 9));

        QCOMPARE(changing.size(), 1);
        // The announcement comes while cell 3 still holds index 3, before any cell takes its new
        // slot.
        QCOMPARE(indexAtAnnouncement, QList<int>{3});
        QVERIFY(isSettledPermutation(*page));
        const QList<int> head{0, 1, 2, 4, 5, 6, 8, 9, 10, 3, 7, 11, 12};
        QCOMPARE(page->order().mid(0, head.size()), head);
        QCOMPARE(page->order().mid(head.size()), identity().mid(head.size()));
        // Former 3 and 7 now hold slots 9 and 10, and stay selected.
        QCOMPARE(page->selection(), (QList<int>{9, 10}));
    }

    void insertSelectionAtEnd()
    {
        page->select({0, 100, 255});
        QSignalSpy changing(&page->scene, &MyScene::charsetChangging);
        page->press(centreOf(100));
        // The gutter right of the last row: target 256, past slot 255.
        page->drag(QPointF(200, 279));
        page->release(QPointF(200, 279));
        QCOMPARE(changing.size(), 1);
        QVERIFY(isSettledPermutation(*page));
        // The three go last in slot order, and the cells before them close up.
        QCOMPARE(page->order().mid(253), (QList<int>{0, 100, 255}));
        QCOMPARE(page->order().mid(0, 3), (QList<int>{1, 2, 3}));
    }

    void exchange_data()
    {
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<int>("pressedCell");
        QTest::addColumn<int>("target");
        QTest::addColumn<QList<int>>("swapped"); // pairs of former indexes

        // Pressing 16 and landing on 40 shifts the selection by 24, so 17 trades with 41.
        QTest::newRow("{16,17} to 40") << QList<int>{16, 17} << 16 << 40
                                       << QList<int>{16, 40, 17, 41};
        QTest::newRow("right neighbour") << QList<int>{37} << 37 << 38 << QList<int>{37, 38};
        QTest::newRow("two to the left") << QList<int>{37} << 37 << 35 << QList<int>{37, 35};
        // A shift of 5 takes 14 to 19 across the row end; slots count straight on from row to row.
        QTest::newRow("across a row end") << QList<int>{14, 15} << 15 << 20
                                          << QList<int>{14, 19, 15, 20};
        // 5 lands on 3, but 7 would land on 5, which is selected, so nothing trades.
        QTest::newRow("target is selected") << QList<int>{5, 7} << 5 << 3 << QList<int>{};
        // 251 would land past slot 255.
        QTest::newRow("target off the page") << QList<int>{250, 251} << 250 << 255
                                             << QList<int>{};
    }
    void exchange()
    {
        QFETCH(QList<int>, selection);
        QFETCH(int, pressedCell);
        QFETCH(int, target);
        QFETCH(QList<int>, swapped);

        page->select(selection);
        QSignalSpy changing(&page->scene, &MyScene::charsetChangging);
        QList<int> indexAtAnnouncement;
        // Reads the pressed cell's index when the announcement comes.
        connect(&page->scene, &MyScene::charsetChangging, this,
                [&] { indexAtAnnouncement << page->cells[pressedCell]->index(); });
        QSignalSpy selectionChanged(&page->scene, &QGraphicsScene::selectionChanged);

        // The centre 6 right of the target slot's centre names that slot.
        const QPointF to = centreOf(target) + QPointF(6, 0);
        page->press(centreOf(pressedCell));
        // With Shift held, the moves ask for an exchange rather than an insertion.
        page->drag(to, Qt::ShiftModifier);
        page->release(to, Qt::ShiftModifier);

        QVERIFY(isSettledPermutation(*page));
        QList<int> expected = identity();
        // Each pair of former indexes, which are also their slots on the untouched page, trades
        // places.
        for (int k = 0; k + 1 < swapped.size(); k += 2)
            std::swap(expected[swapped[k]], expected[swapped[k + 1]]);
        QCOMPARE(page->order(), expected);
        QCOMPARE(changing.size(), swapped.isEmpty() ? 0 : 1);
        if (!swapped.isEmpty())
            QCOMPARE(indexAtAnnouncement, QList<int>{pressedCell});
        // Exactly one selection change, whether or not the exchange happened.
        QCOMPARE(selectionChanged.size(), 1);
    }

    // Whoever follows the selection must find every cell on its slot.
    void cellsAreHomeWhenSelectionIsAnnounced_data()
    {
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<int>("pressedCell");
        QTest::addColumn<int>("target");

        QTest::newRow("exchange target selected") << QList<int>{5, 7} << 5 << 3;
        QTest::newRow("exchange target off the page") << QList<int>{250, 251} << 250 << 255;
        QTest::newRow("exchange past the last cell") << QList<int>{245} << 245 << 256;
    }
    void cellsAreHomeWhenSelectionIsAnnounced()
    {
        QFETCH(QList<int>, selection);
        QFETCH(int, pressedCell);
        QFETCH(int, target);

        page->select(selection);
        QList<bool> settled;
        // Records, at each selection change, whether every cell already stands on its slot.
        connect(&page->scene, &QGraphicsScene::selectionChanged, this,
                [&] { settled << isSettledPermutation(*page); });
        // For 256 the pointer goes to the gutter right of the last row, since centreOf has no slot
        // 256.
        const QPointF to = target == 256 ? QPointF(200, 279) : centreOf(target) + QPointF(6, 0);
        page->press(centreOf(pressedCell));
        page->drag(to, Qt::ShiftModifier);
        page->release(to, Qt::ShiftModifier);
        // One announcement, made with every cell home, and the page left as it was.
        QCOMPARE(settled, QList<bool>{true});
        QCOMPARE(page->order(), identity());
    }

    void exchangeNeedsAPressedCell()
    {
        page->select({100});
        // A band begun off the page, then dragged on with Shift instead of Ctrl.
        page->press(QPointF(-5, 20), Qt::ControlModifier);
        // The Ctrl press off the cells drops 100 from the selection.
        QVERIFY(page->selection().isEmpty());
        page->drag(QPointF(20, 30), Qt::ControlModifier);
        // The band from (-5, 20) to (20, 30) lies in row 1 (y 18..36) and reaches x 20, so it
        // covers slots 16 and 17.
        QCOMPARE(page->selection(), (QList<int>{16, 17}));
        // Shift now, but no cell was pressed, so the exchange has nothing to move.
        page->drag(QPointF(90, 100), Qt::ShiftModifier);
        page->release(QPointF(90, 100), Qt::ShiftModifier);
        QVERIFY(isSettledPermutation(*page));
        QCOMPARE(page->order(), identity());
    }

    void foregroundMarkers_data()
    {
        QTest::addColumn<bool>("swap");
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<QPointF>("moveTo");
        QTest::addColumn<QPointF>("redAt"); // scene point that must show the marker colour

        // Scene points where red must show: (84, 45) is the edge after slot 38. (192, 279) is the
        // right edge of slot 255. (0, 297) is at the left edge, a half slot below the page's
        // bottom. (96, 45) is the left edge of slot 40.
        QTest::newRow("insertion marker after 38")
            << false << QList<int>{37} << centreOf(37) + QPointF(12, 0) << QPointF(84, 45);
        QTest::newRow("insertion marker after 255, left half")
            << false << QList<int>{37} << QPointF(186, 279) << QPointF(192, 279);
        QTest::newRow("insertion marker after 255, right half")
            << false << QList<int>{37} << QPointF(186, 279) << QPointF(0, 297);
        QTest::newRow("exchange target frame")
            << true << QList<int>{37} << centreOf(40) + QPointF(6, 0) << QPointF(96, 45);
    }
    void foregroundMarkers()
    {
        QFETCH(bool, swap);
        QFETCH(QList<int>, selection);
        QFETCH(QPointF, moveTo);
        QFETCH(QPointF, redAt);

        page->select(selection);
        page->press(centreOf(selection.first()));
        page->drag(moveTo, swap ? Qt::ShiftModifier : Qt::NoModifier);
        const QColor red(255, 58, 47);
        // Grabbed after the move but before the release, while the marker is up.
        QVERIFY(showsColour(page->view.viewport()->grab().toImage(), page->view, redAt, red));
        page->release(moveTo, swap ? Qt::ShiftModifier : Qt::NoModifier);
        // The release takes the marker down.
        QVERIFY(!showsColour(page->view.viewport()->grab().toImage(), page->view, redAt, red));
    }

    // Cells 5 and 7 moved two slots back would take slot 3 and the selected
    // cell 5: no frame, neither on the top row nor on the edges of those slots.
    void noMarkerForFailingExchange()
    {
        const QColor red(255, 58, 47);
        // Looks at the midpoint of each of a slot's four edges; slotPos gives the slot's top-left.
        auto framed = [&](const QImage &shot, int slot) {
            const QPointF o = McmChar::slotPos(slot);
            for (const QPointF edge : {o + QPointF(0, 9), o + QPointF(12, 9), o + QPointF(6, 0),
                                       o + QPointF(6, 18)})
                if (showsColour(shot, page->view, edge, red))
                    return true;
            return false;
        };
        page->select({5, 7});
        page->press(centreOf(5));
        // Three slots on the exchange works: its frame shows where these samples look.
        page->drag(centreOf(8) + QPointF(6, 0), Qt::ShiftModifier);
        const QImage working = page->view.viewport()->grab().toImage();
        // Shifting 5 to 8 takes 7 to 10, so both slots are framed.
        QVERIFY(framed(working, 8));
        QVERIFY(framed(working, 10));

        const QPointF to = centreOf(3) + QPointF(6, 0);
        page->drag(to, Qt::ShiftModifier);
        const QImage shot = page->view.viewport()->grab().toImage();
        // Samples the whole page width, one unit at a time, along the top row's first line.
        for (int x = 0; x < 192; ++x)
            QVERIFY(shot.pixelColor(page->view.mapFromScene(QPointF(x + 0.5, 0.5))) != red);
        QVERIFY(!framed(shot, 3));
        QVERIFY(!framed(shot, 5));
        // The release ends the gesture so nothing is left pressed at cleanup.
        page->release(to, Qt::ShiftModifier);
    }

    void selectionOutline()
    {
        page->select({0, 1});
        const QImage shot = page->view.viewport()->grab().toImage();
        const QColor blue(0, 122, 255);
        // (0, 9) is slot 0's left edge, (18, 0) is slot 1's top edge, and (24, 17) is near slot
        // 1's right edge at the bottom. Slot 2's top at (30, 0) must stay free.
        QVERIFY(showsColour(shot, page->view, QPointF(0, 9), blue));
        QVERIFY(showsColour(shot, page->view, QPointF(18, 0), blue));
        QVERIFY(showsColour(shot, page->view, QPointF(24, 17), blue));
        QVERIFY(!showsColour(shot, page->view, QPointF(30, 0), blue));
    }

    void rubberBand_data()
    {
        QTest::addColumn<QPointF>("origin");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QList<int>>("selected");

        // (3, 3) to (40, 40) covers columns 0..3 (column 3 is x 36..48) and rows 0..2 (row 2 is y
        // 36..54).
        QTest::newRow("down right") << QPointF(3, 3) << QPointF(40, 40)
                                    << QList<int>{0, 1, 2, 3, 16, 17, 18, 19, 32, 33, 34, 35};
        // (50, 60) to (100, 100) covers columns 4..8 and rows 3..5.
        QTest::newRow("up left") << QPointF(100, 100) << QPointF(50, 60)
                                 << QList<int>{52, 53, 54, 55, 56, 68, 69, 70, 71, 72,
                                               84, 85, 86, 87, 88};
        // Starts below and left of the page; only x 0..5 of row 15 is inside, which is slot 240.
        QTest::newRow("from outside") << QPointF(-10, 290) << QPointF(5, 280)
                                      << QList<int>{240};
    }
    void rubberBand()
    {
        QFETCH(QPointF, origin);
        QFETCH(QPointF, end);
        QFETCH(QList<int>, selected);

        // A plain click selects 200 and makes no band; the band's selection replaces it.
        page->click(200);
        QVERIFY(!page->band());
        // ignoreMessage makes the test fail unless this exact debug line, with both coordinates
        // printed by %f, comes during the test.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QString::asprintf(
                                             "ctrl pressed: %f,%f", origin.x(), origin.y())));
        page->press(origin, Qt::ControlModifier);
        QRubberBand *band = page->band();
        QVERIFY(band);
        QVERIFY(band->isVisible());
        // Orange is set for both the active and inactive groups, so the colour holds when the
        // window loses focus.
        QCOMPARE(band->palette().color(QPalette::Active, QPalette::Highlight), QColor(255, 149, 0));
        QCOMPARE(band->palette().color(QPalette::Inactive, QPalette::Highlight),
                 QColor(255, 149, 0));

        QSignalSpy changing(&page->scene, &MyScene::charsetChangging);
        // A halfway move first, so the band grows through a middle size.
        page->drag((origin + end) / 2, Qt::ControlModifier);
        page->drag(end, Qt::ControlModifier);
        QCOMPARE(page->selection(), selected);
        // The band spans the screen pixels the pointer pressed and now rests on.
        const auto pointer = [this](QPointF at) {
            return page->view.viewport()->mapToGlobal(page->view.mapFromScene(at));
        };
        QVERIFY(page->view.viewport()->pos() != QPoint(0, 0)); // the view's frame is there to pass
        // QRect from two corner pixels is inclusive, hence width - 1 and height - 1.
        const QRect onScreen(band->mapToGlobal(QPoint(0, 0)),
                             band->mapToGlobal(QPoint(band->width() - 1, band->height() - 1)));
        // normalized turns the up-left drag's rectangle right way round.
        QCOMPARE(onScreen, QRect(pointer(origin), pointer(end)).normalized());
        // The band gesture moves nothing.
        for (McmChar *c : page->cells)
            QCOMPARE(c->pos(), QPointF(c->index() % 16 * 12, c->index() / 16 * 18));

        page->release(end, Qt::ControlModifier);
        QVERIFY(band->isHidden());
        QCOMPARE(page->selection(), selected);
        QCOMPARE(page->order(), identity());
        QCOMPARE(changing.size(), 0);
        // The same band object is kept and reused.
        QCOMPARE(page->band(), band);
    }

    void rubberBandHidesWhenCtrlIsReleased()
    {
        page->press(QPointF(3, 3), Qt::ControlModifier);
        page->drag(QPointF(40, 40), Qt::ControlModifier);
        QRubberBand *band = page->band();
        QVERIFY(band && band->isVisible());
        // The twelve slots of the down-right rubberBand row.
        QCOMPARE(page->selection().size(), 12);

        // A move without Ctrl ends the band step.
        page->drag(QPointF(41, 41));
        QVERIFY(band->isHidden());
        // From now on the moves drag the selection along with the pressed cell.
        QCOMPARE(page->cells[0]->pos(), QPointF(38, 38));
        // Holding Ctrl again does not bring the band back once dragging began.
        page->drag(QPointF(60, 60), Qt::ControlModifier);
        QVERIFY(band->isHidden());
        QCOMPARE(page->selection().size(), 12);
        page->release(QPointF(60, 60));
        QVERIFY(isSettledPermutation(*page));
        // Cell 0 was pressed 3 left of and 6 above its centre: the pointer at
        // (60, 60) holds that centre at (63, 66), the left half of former cell 53,
        // so the twelve cells go in behind former cell 52 in their order.
        const QList<int> selected{0, 1, 2, 3, 16, 17, 18, 19, 32, 33, 34, 35};
        QList<int> expected;
        for (int i = 0; i < 256; ++i)
            if (!selected.contains(i))
                expected << i;
        // Position just behind former 52, where the twelve go in their slot order.
        const qsizetype gap = expected.indexOf(52) + 1;
        for (qsizetype k = 0; k < selected.size(); ++k)
            expected.insert(gap + k, selected.at(k));
        QCOMPARE(page->order(), expected);
        // The twelve close up after the 40 unselected cells before them, taking slots 41..52.
        QCOMPARE(page->selection(), (QList<int>{41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52}));
    }

    // A picture dropped on the page lies with its top-left corner at the drop point.
    void droppedPictureStartsAtDropPoint()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // An 8 by 8 white picture saved as a PNG file and dropped as a local file URL.
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QVERIFY(picture.save(dir.filePath("pic.png")));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dir.filePath("pic.png"))});
        // One editImage emission is expected for the dropped picture.
        QSignalSpy editImage(&page->scene, &MyScene::editImage);
        page->dropOn(QPointF(50, 60), &data);
        QCOMPARE(editImage.size(), 1);

        // The pixel checks below come after saveImage(true).
        page->scene.saveImage(true);
        // Scene (50, 60) is pixel (2, 6) of cell 52; the picture covers (50..57, 60..67).
        McmChar *cell = page->cells[52];
        // Inside the picture the value is 2, which the changeItemColor rows call white; just
        // outside each edge it stays 1.
        QCOMPARE(int(cell->pixel(2, 6)), 2);
        QCOMPARE(int(cell->pixel(9, 13)), 2);
        QCOMPARE(int(cell->pixel(1, 6)), 1);
        QCOMPARE(int(cell->pixel(2, 5)), 1);
        QCOMPARE(int(cell->pixel(10, 13)), 1);
        QCOMPARE(int(cell->pixel(9, 14)), 1);
    }

    void ctrlClickToggles()
    {
        page->click(3);
        QCOMPARE(page->selection(), QList<int>{3});
        page->click(5, Qt::ControlModifier);
        QCOMPARE(page->selection(), (QList<int>{3, 5}));
        // The Ctrl click made a band, but it stays hidden, since a click does not drag.
        QRubberBand *band = page->band();
        QVERIFY(band && band->isHidden());
        // Ctrl-clicking a selected cell deselects it.
        page->click(3, Qt::ControlModifier);
        QCOMPARE(page->selection(), QList<int>{5});
        // A plain click replaces the selection.
        page->click(9);
        QCOMPARE(page->selection(), QList<int>{9});
        QVERIFY(band->isHidden());
    }

    // Less than the drag distance of wobble between press and release is still a click.
    void ctrlClickWithJitter_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QPointF>("pressAt"); // from the cell's centre
        // At 2x, 1.5 scene units are 3 pixels, well under a drag distance above 6.
        QTest::addColumn<QList<QPointF>>("wobble"); // scene offsets from the press, 2 px each
        QTest::addColumn<QList<int>>("after");

        const QPointF centre;
        QTest::newRow("one pixel right")
            << QList<int>{3} << 5 << centre << QList<QPointF>{{0.5, 0}} << QList<int>{3, 5};
        QTest::newRow("a few pixels aslant") << QList<int>{3} << 5 << centre
                                             << QList<QPointF>{{0.5, 0.5}, {1.5, 1.5}}
                                             << QList<int>{3, 5};
        QTest::newRow("out and back") << QList<int>{3} << 5 << centre
                                      << QList<QPointF>{{1.5, -1}, {0, 0}} << QList<int>{3, 5};
        QTest::newRow("deselects")
            << QList<int>{3, 5} << 5 << centre << QList<QPointF>{{-0.5, 1}} << QList<int>{3};
        // Pressed 5 right of slot 22's centre. The last wobble reaches x 84.5, inside slot 23, yet
        // the click still toggles 22, the pressed cell.
        QTest::newRow("released on the neighbour")
            << QList<int>{40} << 22 << QPointF(5, 0) << QList<QPointF>{{0.5, 0}, {1.5, 0.5}}
            << QList<int>{22, 40};
    }
    void ctrlClickWithJitter()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, cell);
        QFETCH(QPointF, pressAt);
        QFETCH(QList<QPointF>, wobble);
        QFETCH(QList<int>, after);
        // The wobbles only stay clicks if the platform's drag distance exceeds the largest one.
        QVERIFY(QApplication::startDragDistance() > 6);

        page->select(before);
        QSignalSpy changing(&page->scene, &MyScene::charsetChangging);
        const QPointF at = centreOf(cell) + pressAt;
        page->press(at, Qt::ControlModifier);
        for (const QPointF &d : wobble)
            page->drag(at + d, Qt::ControlModifier);
        page->release(at + wobble.last(), Qt::ControlModifier);

        QCOMPARE(page->selection(), after);
        QVERIFY(page->band()->isHidden());
        QVERIFY(isSettledPermutation(*page));
        QCOMPARE(page->order(), identity());
        QCOMPARE(changing.size(), 0);
    }

    // With no cell under the press nothing follows the mouse, so nothing is dropped.
    void bandOffTheCellsDropsNothing_data()
    {
        QTest::addColumn<QPointF>("earlierPress");
        QTest::addColumn<QPointF>("origin");
        QTest::addColumn<QPointF>("bandEnd");
        QTest::addColumn<QPointF>("dropAt");

        // The origins lie right of the page (x 196), below it (y 295), and left of it (x -6), so
        // no cell is under the Ctrl press.
        QTest::newRow("beside the page") << centreOf(37) << QPointF(196, 20) << QPointF(170, 40)
                                         << QPointF(100, 120);
        QTest::newRow("below the page") << centreOf(200) << QPointF(30, 295)
                                        << QPointF(50, 270) << QPointF(150, 30);
        QTest::newRow("off-centre earlier press")
            << centreOf(37) + QPointF(-5, 7) << QPointF(-6, 100) << QPointF(20, 130)
            << QPointF(120, 200);
    }
    void bandOffTheCellsDropsNothing()
    {
        QFETCH(QPointF, earlierPress);
        QFETCH(QPointF, origin);
        QFETCH(QPointF, bandEnd);
        QFETCH(QPointF, dropAt);

        // A completed press on a cell before the band. The test then shows that this earlier cell
        // is not dragged by the later gesture.
        page->press(earlierPress);
        page->release(earlierPress);
        QSignalSpy changing(&page->scene, &MyScene::charsetChangging);
        page->press(origin, Qt::ControlModifier);
        page->drag(bandEnd, Qt::ControlModifier);
        const QList<int> banded = page->selection();
        QVERIFY(!banded.isEmpty());
        // Ctrl is let go before the button.
        page->drag((bandEnd + dropAt) / 2);
        page->drag(dropAt);
        // Started before the release, so only the release's selection changes count.
        QSignalSpy selectionChanged(&page->scene, &QGraphicsScene::selectionChanged);
        page->release(dropAt);

        QVERIFY(isSettledPermutation(*page));
        QCOMPARE(page->order(), identity());
        QCOMPARE(changing.size(), 0);
        QCOMPARE(selectionChanged.size(), 0);
        // The band's selection is left as it was.
        QCOMPARE(page->selection(), banded);
    }

    void clickOnSelectedKeepsThenNarrows()
    {
        page->select({3, 4, 5});
        page->press(centreOf(4));
        // Pressing a selected cell keeps the whole selection, so it could be dragged together.
        QCOMPARE(page->selection(), (QList<int>{3, 4, 5}));
        page->release(centreOf(4));
        // Releasing without a move narrows the selection to the pressed cell.
        QCOMPARE(page->selection(), QList<int>{4});
    }

    void hoverReport()
    {
        QSignalSpy spy(&page->scene, &MyScene::showMcmcharId);
        // (61, 2) is slot 5 and (70, 15) is still slot 5, so only one report. (73, 2) is slot 6.
        // (-5, -5) is off the page, reported as -1, and (-8, -5) stays off. (191, 287) is slot
        // 255. Reports come only on change, so there are four.
        page->hover(QPointF(61, 2));
        page->hover(QPointF(70, 15));
        page->hover(QPointF(73, 2));
        page->hover(QPointF(-5, -5));
        page->hover(QPointF(-8, -5));
        page->hover(QPointF(191, 287));
        QCOMPARE(spy.size(), 4);
        QCOMPARE(spy.at(0).at(0).toInt(), 5);
        QCOMPARE(spy.at(1).at(0).toInt(), 6);
        QCOMPARE(spy.at(2).at(0).toInt(), -1);
        QCOMPARE(spy.at(3).at(0).toInt(), 255);
    }

    void arrowCursor()
    {
        // A foreign cursor that the hover must replace.
        page->view.setCursor(Qt::WaitCursor);
        page->hover(centreOf(20));
        QVERIFY(page->view.cursor().shape() != Qt::WaitCursor);
        // The bitmap checks need the cursor picture in the resources; without it only the first
        // check runs.
        if (!QFile::exists(QStringLiteral(":/rcs/cursor.png")))
            QSKIP("the cursor picture is not compiled in");
        QCOMPARE(page->view.cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(page->view.cursor().hotSpot(), QPoint(5, 0));
        // Set elsewhere in between, the arrow comes back at the next move.
        page->view.setCursor(Qt::WaitCursor);
        page->hover(centreOf(21));
        QCOMPARE(page->view.cursor().hotSpot(), QPoint(5, 0));
    }

    void changeItemColor_data()
    {
        QTest::addColumn<bool>("neighbourSelected");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("after");

        // Rows for the neighbour pixel at (0, 4) of cell 1, next to selected cell 0. With v 0 and
        // id 1, 1 becomes 0 while 2 and 3 stay. With v 1, 0 becomes 1 while 2 stays. v 2 changes
        // nothing. An unselected neighbour or another id leaves it alone.
        QTest::newRow("outline into transparent") << true << 1 << 1 << 0 << 0;
        QTest::newRow("outline keeps white") << true << 1 << 2 << 0 << 2;
        QTest::newRow("outline keeps value 3") << true << 1 << 3 << 0 << 3;
        QTest::newRow("strip black") << true << 1 << 0 << 1 << 1;
        QTest::newRow("strip keeps white") << true << 1 << 2 << 1 << 2;
        QTest::newRow("other values do nothing") << true << 1 << 1 << 2 << 1;
        QTest::newRow("unselected neighbour") << false << 1 << 1 << 0 << 1;
        QTest::newRow("other index") << true << 2 << 1 << 0 << 1;
    }
    void changeItemColor()
    {
        QFETCH(bool, neighbourSelected);
        QFETCH(int, id);
        QFETCH(int, before);
        QFETCH(int, v);
        QFETCH(int, after);

        McmChar *neighbour = page->cells[1];
        // The pixel's starting value, set on cell 1, the neighbour of cell 0.
        neighbour->setPixel(0, 4, static_cast<unsigned char>(before));
        page->cells[0]->setSelected(true);
        neighbour->setSelected(neighbourSelected);
        // id, x, y and value as the scene's colour change takes them; the check reads cell 1, not
        // cell 0.
        page->scene.changeItemColor(id, 0, 4, static_cast<char>(v));
        QCOMPARE(int(neighbour->pixel(0, 4)), after);
    }

    void outlineAcrossCells()
    {
        McmChar *left = page->cells[0];
        McmChar *right = page->cells[1];
        // Both cells filled with 1 so only the edge changes show.
        left->clear(1);
        right->clear(1);
        // x 11 is the left cell's last column, so its white pixels at y 3..5 touch the right
        // cell's column 0.
        for (int y = 3; y < 6; ++y)
            left->setPixel(11, y, 2);
        right->setPixel(0, 4, 2);

        left->setSelected(true);
        left->addEdge();
        QCOMPARE(int(right->pixel(0, 3)), 1); // neighbour not selected: untouched

        right->setSelected(true);
        left->addEdge();
        // '#' is value 0, '.' is 1 or 3, and 'o' is 2. Only (0, 3) and (0, 5) become 0. The right
        // cell's own white at (0, 4) stays, and its diagonal neighbours (0, 2) and (0, 6) are
        // untouched.
        const char *expected[] = {"...", "...", "...", "#..", "o..", "#..", "...", "..."};
        for (int y = 0; y < 8; ++y) {
            QString row;
            for (int x = 0; x < 3; ++x)
                row += QStringLiteral("#.o.").at(right->pixel(x, y));
            QCOMPARE(row, QString::fromLatin1(expected[y]));
        }

        // Removing the edge turns the 0s back into 1 and leaves the white pixel as it was.
        left->removeEdge();
        QCOMPARE(int(right->pixel(0, 3)), 1);
        QCOMPARE(int(right->pixel(0, 5)), 1);
        QCOMPARE(int(right->pixel(0, 4)), 2);
    }

    void doubleClickThenDrag_data()
    {
        QTest::addColumn<bool>("swap");
        QTest::addColumn<qreal>("e"); // how far the cell is dragged to the right
        QTest::addColumn<QList<int>>("expected"); // former indexes from slot 36 on

        // 18 moves the centre from 66 to 84, the left edge of slot 39, so the cell goes behind 38.
        // 30 reaches 96 and goes behind 39. With Shift, 84 and 96 are the right edges of slots 38
        // and 39, so 37 trades with 38 or 39.
        QTest::newRow("insertion") << false << 18.0 << QList<int>{36, 38, 37, 39};
        QTest::newRow("insertion two along") << false << 30.0 << QList<int>{36, 38, 39, 37};
        QTest::newRow("exchange") << true << 18.0 << QList<int>{36, 38, 37, 39};
        QTest::newRow("exchange two along") << true << 30.0 << QList<int>{36, 39, 38, 37};
    }
    void doubleClickThenDrag()
    {
        QFETCH(bool, swap);
        QFETCH(qreal, e);
        QFETCH(QList<int>, expected);

        // A click, then at once a second press on the same cell that drags it.
        const Qt::KeyboardModifiers m = swap ? Qt::ShiftModifier : Qt::NoModifier;
        const QPointF to = centreOf(37) + QPointF(e, 0);
        page->click(37);
        QSignalSpy changing(&page->scene, &MyScene::charsetChangging);
        // The second press, sent as a double click at the same slot centre.
        QTest::mouseDClick(page->view.viewport(), Qt::LeftButton, {},
                           page->view.mapFromScene(centreOf(37)));
        // A step to the pressed cell's own right edge first, which names its own slot, before the
        // far move.
        page->drag(centreOf(37) + QPointF(6, 0), m);
        page->drag(to, m);
        // QTest::mouseRelease with the gesture's modifiers; page->release would send the same kind
        // of event.
        QTest::mouseRelease(page->view.viewport(), Qt::LeftButton, m, page->view.mapFromScene(to));

        QVERIFY(isSettledPermutation(*page));
        QCOMPARE(page->order().mid(36, 4), expected);
        QCOMPARE(changing.size(), 1);
        // The dragged cell stays the only one selected, at its new slot.
        QCOMPARE(page->selection(), QList<int>{page->cells[37]->index()});
    }

    // A Ctrl press on a cell that ends as a plain drag moves what followed
    // the pointer, as the same gesture made slowly (a band step first) does.
    void ctrlPressThenDrag_data()
    {
        // Steps are in view pixels, not scene units, so they stay under the zoom's rounding.
        QTest::addColumn<QList<QPoint>>("ctrlSteps"); // view pixels from the press, Ctrl held
        QTest::addColumn<bool>("halfway"); // a step on the way to the far point

        const QList<QPoint> none;
        QTest::newRow("Ctrl let go at once") << none << false;
        QTest::newRow("one pixel with Ctrl") << QList<QPoint>{{1, 0}} << false;
        QTest::newRow("a wobble with Ctrl") << QList<QPoint>{{1, 1}, {2, 3}, {0, 1}} << false;
        // Six pixels on both axes with Ctrl, which the class comment takes as a band step.
        QTest::newRow("a band step first") << QList<QPoint>{{6, 6}} << false;
        QTest::newRow("Ctrl let go at once, two steps") << none << true;
        QTest::newRow("one pixel with Ctrl, two steps") << QList<QPoint>{{1, 0}} << true;
    }
    void ctrlPressThenDrag()
    {
        QFETCH(QList<QPoint>, ctrlSteps);
        QFETCH(bool, halfway);

        page->scene.clearSelection();
        QSignalSpy changing(&page->scene, &MyScene::charsetChangging);
        QWidget *viewport = page->view.viewport();
        const QPoint at = page->view.mapFromScene(centreOf(37));
        // The lambda always names Left as the changed button, and takes buttons and modifiers per
        // call.
        auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers m) {
            QMouseEvent event(type, p, viewport->mapToGlobal(p), Qt::LeftButton, buttons, m);
            QApplication::sendEvent(viewport, &event);
        };
        // A Ctrl press on cell 37 with nothing selected.
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::ControlModifier);
        for (const QPoint &d : ctrlSteps)
            send(QEvent::MouseMove, at + d, Qt::LeftButton, Qt::ControlModifier);
        const QPoint far = page->view.mapFromScene(centreOf(100));
        if (halfway)
            send(QEvent::MouseMove, (at + far) / 2, Qt::LeftButton, Qt::NoModifier);
        // The far move and release carry no modifiers, so the gesture ends as a plain drag.
        send(QEvent::MouseMove, far, Qt::LeftButton, Qt::NoModifier);
        send(QEvent::MouseButtonRelease, far, Qt::NoButton, Qt::NoModifier);

        QVERIFY(isSettledPermutation(*page));
        QList<int> expected = identity();
        expected.removeAt(37);
        // The centre lands on slot 100's centre, so 37 goes behind 100. After removal, position
        // 100 is right after former 100.
        expected.insert(100, 37);
        QCOMPARE(page->order(), expected);
        QCOMPARE(changing.size(), 1);
        // The pressed cell moved to slot 100 and stays selected.
        QCOMPARE(page->selection(), QList<int>{100});
    }

    // Random press, move and release sequences with Ctrl and Shift pressed
    // and let go between the steps, and at times a page switch while the
    // button is held: every gesture leaves each cell of both pages on its
    // slot, the page it began on either as it was or moved as one insertion
    // or one exchange of the selection, and the other page as it was. The
    // seed is fixed, so a failure replays.
    void randomGestures_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<quint32>("seed");

        QTest::newRow("1x") << 1 << quint32(20261215);
        QTest::newRow("2x") << 2 << quint32(4711);
    }
    void randomGestures()
    {
        QFETCH(int, zoom);
        QFETCH(quint32, seed);

        // The old page is destroyed before the new one is made, so only one view is up.
        page.reset();
        page = std::make_unique<Page>(zoom);
        page->addSecondPage();
        QVERIFY(QTest::qWaitForWindowExposed(&page->view));
        QWidget *viewport = page->view.viewport();
        // Seeded, so the same seed always draws the same gesture steps.
        QRandomGenerator random(seed);
        QStringList steps; // of the gesture under way, for the failure message
        Qt::KeyboardModifiers modifiers;
        // The pointer starts at the viewport's centre and carries over between gestures.
        QPoint at = viewport->rect().center();
        Qt::MouseButtons buttons;

        // Sends at the current pointer with the current buttons and modifiers, and logs the step
        // for the failure message.
        auto send = [&](QEvent::Type type, Qt::MouseButton button) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, modifiers);
            QApplication::sendEvent(viewport, &event);
            // Names for the step log; a type missing from it logs an empty name.
            static const QHash<int, QString> names{
                {QEvent::MouseButtonPress, "press"}, {QEvent::MouseButtonRelease, "release"},
                {QEvent::MouseButtonDblClick, "double"}, {QEvent::MouseMove, "move"}};
            steps << QStringLiteral("%1(%2,%3%4%5)")
                         .arg(names.value(type))
                         .arg(at.x())
                         .arg(at.y())
                         .arg(modifiers & Qt::ControlModifier ? "+Ctrl" : "")
                         .arg(modifiers & Qt::ShiftModifier ? "+Shift" : "");
        };
        // Anywhere over the view, and at times a little beyond it.
        auto farPoint = [&] {
            // Up to 30 pixels beyond each side of the viewport.
            const QRect r = viewport->rect().adjusted(-30, -30, 30, 30);
            return QPoint(r.left() + random.bounded(r.width()), r.top() + random.bounded(r.height()));
        };
        // A scene point on the page at quarter-unit steps, mapped to its pixel.
        auto onPage = [&] {
            return page->view.mapFromScene(
                QPointF(random.bounded(192 * 4) / 4.0, random.bounded(288 * 4) / 4.0));
        };
        // Up to 3 pixels off the current pointer on each axis.
        auto nearPoint = [&] {
            return at + QPoint(random.bounded(7) - 3, random.bounded(7) - 3);
        };
        // Each of Ctrl and Shift flips with a chance of 1 in 4.
        auto toggleModifiers = [&] {
            if (random.bounded(4) == 0)
                modifiers ^= Qt::ControlModifier;
            if (random.bounded(4) == 0)
                modifiers ^= Qt::ShiftModifier;
        };
        // The message names the seed, zoom and gesture number, plus the gesture's steps, so a
        // failure can be replayed.
        auto failure = [&](int gesture, const QString &what) {
            return QStringLiteral("seed %1 at %2x, gesture %3: %4\n  %5")
                .arg(seed)
                .arg(zoom)
                .arg(gesture)
                .arg(what, steps.join(QLatin1Char(' ')));
        };

        // Both pages' cells, the one shown first.
        auto bothPages = [&] { return std::array<QList<McmChar *>, 2>{page->cells, page->hidden}; };
        // Each gesture is a press, up to eight moves and a release, with checks after the release.
        for (int gesture = 0; gesture < 1000; ++gesture) {
            steps.clear();
            // Zero to two buttonless moves before the press.
            for (int k = random.bounded(3); k > 0; --k) {
                at = farPoint();
                send(QEvent::MouseMove, Qt::NoButton);
            }
            toggleModifiers();
            // The pages as the gesture finds them: [0] the one it begins on.
            const std::array<QList<McmChar *>, 2> pages = bothPages();
            const QList<int> order = Page::orderOf(pages[0]);
            const QList<int> otherOrder = Page::orderOf(pages[1]);
            // A fresh spy per gesture, so the count covers one gesture only.
            QSignalSpy changing(&page->scene, &MyScene::charsetChangging);
            QList<int> selected;
            bool switched = false;
            // One press in three lands anywhere near the view, possibly off the page.
            at = random.bounded(3) == 0 ? farPoint() : onPage();
            buttons = Qt::LeftButton;
            send(QEvent::MouseButtonPress, Qt::LeftButton);
            if (random.bounded(5) == 0) {
                // The second press of a quick pair: Qt sends it as a press
                // and a double click, or as the double click alone.
                buttons = Qt::NoButton;
                send(QEvent::MouseButtonRelease, Qt::LeftButton);
                buttons = Qt::LeftButton;
                if (random.bounded(2) == 0)
                    send(QEvent::MouseButtonPress, Qt::LeftButton);
                send(QEvent::MouseButtonDblClick, Qt::LeftButton);
            }
            // Up to eight moves, with modifiers maybe flipped before each.
            for (int k = random.bounded(9); k > 0; --k) {
                toggleModifiers();
                if (random.bounded(8) == 0) {
                    // The selection that the release would move is the one
                    // of the moment the page goes.
                    if (!switched)
                        selected = page->selection();
                    switched = true;
                    page->switchPage();
                    steps << QStringLiteral("switch");
                }
                // Three moves in five stay near, the rest jump.
                at = random.bounded(5) < 3 ? nearPoint() : farPoint();
                send(QEvent::MouseMove, Qt::NoButton);
            }
            toggleModifiers();
            // Without a switch, the selection at release is the one the release may move.
            if (!switched)
                selected = page->selection();
            buttons = Qt::NoButton;
            send(QEvent::MouseButtonRelease, Qt::LeftButton);

            // Both pages, including the hidden one, must have every cell on its slot.
            for (const QList<McmChar *> &cells : pages)
                for (McmChar *cell : cells)
                    QVERIFY2(cell->pos() == McmChar::slotPos(cell->index()),
                             qPrintable(failure(gesture,
                                                QStringLiteral("cell %1 of page %2 off its slot %3")
                                                    .arg(cells.indexOf(cell))
                                                    .arg(cell->pageIndex() + 1)
                                                    .arg(cell->index()))));
            // Each page must still hold the indexes 0..255 once.
            QVERIFY2(isSettledPermutation(pages[0]) && isSettledPermutation(pages[1]),
                     qPrintable(failure(gesture, "indexes")));
            const QList<int> now = Page::orderOf(pages[0]);
            // The starting page must match one of the orders the selection allows.
            QVERIFY2(allowedOrders(order, selected).contains(now),
                     qPrintable(failure(gesture, QStringLiteral("selection %1 gave %2")
                                                     .arg(listed(selected), changedSlots(order, now)))));
            // The other page must not change at all.
            QVERIFY2(Page::orderOf(pages[1]) == otherOrder,
                     qPrintable(failure(gesture, QStringLiteral("the other page changed: %1")
                                                     .arg(changedSlots(otherOrder,
                                                                       Page::orderOf(pages[1]))))));
            // One announcement exactly when the order changed, none otherwise.
            QVERIFY2(changing.size() == (now == order ? 0 : 1),
                     qPrintable(failure(gesture, QStringLiteral("%1 announcements")
                                                     .arg(changing.size()))));
            // The cell whose slot holds the pointer looks hovered, and no
            // other; on an edge between slots (or of the page) one cell on
            // it or none.
            const QPointF pointer = page->view.mapToScene(at);
            // Slot rectangle from the cell type's own size and slot position.
            auto slotOf = [](int slot) {
                return QRectF(McmChar::slotPos(slot), QSizeF(McmChar::Width, McmChar::Height));
            };
            QList<int> hovered;
            // Slot strictly containing the pointer, or -1 when the pointer is on an edge or off
            // the page.
            int inside = -1;
            for (McmChar *cell : std::as_const(page->cells)) {
                const QRectF r = slotOf(cell->index());
                // Strict comparisons leave edges out; those allow either a touching cell or none.
                if (pointer.x() > r.left() && pointer.x() < r.right() && pointer.y() > r.top()
                    && pointer.y() < r.bottom())
                    inside = cell->index();
                if (cell->isHovered())
                    hovered << cell->index();
            }
            // Inside a slot, exactly that cell is hovered. Otherwise no cell is hovered, or one
            // whose closed rectangle holds the pointer.
            const bool hoverRight = inside != -1
                ? hovered == QList<int>{inside}
                : hovered.isEmpty() || (hovered.size() == 1 && slotOf(hovered[0]).contains(pointer));
            QVERIFY2(hoverRight,
                     qPrintable(failure(gesture, QStringLiteral("pointer at %1,%2, hovered %3")
                                                     .arg(pointer.x())
                                                     .arg(pointer.y())
                                                     .arg(listed(hovered)))));
        }
    }

    void destructionIsSilent()
    {
        int heard = 0;
        // Counts selection changes from the scene, including during its destruction.
        connect(&page->scene, &QGraphicsScene::selectionChanged, this, [&] { ++heard; });
        page->select({3, 4});
        // The select calls' own changes are not counted.
        heard = 0;
        // Destroying the page with two cells selected must emit no selection change.
        page.reset();
        QCOMPARE(heard, 0);
    }

    void dropFiles_data()
    {
        QTest::addColumn<QStringList>("files"); // "*name" is a URL that is not a local file
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QStringList>("debug");

        const QStringList none;
        const QStringList noImage{QStringLiteral("Can't load file as image")};
        // The .mcm extension is matched in any case; the loaded path is the one emitted.
        QTest::newRow("lower-case mcm") << QStringList{"font.mcm"} << "font.mcm" << none;
        QTest::newRow("mixed-case mcm") << QStringList{"Font.McM"} << "Font.McM" << none;
        QTest::newRow("upper-case mcm") << QStringList{"FONT.MCM"} << "FONT.MCM" << none;
        // A text file, named .txt, logs that it can't be loaded as an image.
        QTest::newRow("text file") << QStringList{"notes.txt"} << QString() << noImage;
        QTest::newRow("mcm-named text elsewhere") << QStringList{"mcm.txt"} << QString() << noImage;
        // A missing file or a non-local URL loads nothing and logs nothing.
        QTest::newRow("missing file") << QStringList{"gone.mcm"} << QString() << none;
        QTest::newRow("not a local file") << QStringList{"*font.mcm"} << QString() << none;
        // Only the last URL counts: it loads, fails as text, or fails as missing.
        QTest::newRow("last of several wins")
            << QStringList{"notes.txt", "font.mcm"} << "font.mcm" << none;
        QTest::newRow("last of several is text")
            << QStringList{"font.mcm", "notes.txt"} << QString() << noImage;
        QTest::newRow("last of several is missing")
            << QStringList{"font.mcm", "gone.png"} << QString() << none;
        // A picture file loads no charset and logs no failure.
        QTest::newRow("picture") << QStringList{"pic.png"} << QString() << none;
    }
    void dropFiles()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, loaded);
        QFETCH(QStringList, debug);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList names{"font.mcm", "Font.McM", "FONT.MCM", "notes.txt", "mcm.txt"};
        for (const QString &name : names) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Each listed name, including the .txt ones, gets the same two-line text, so only the
            // name decides how a drop is treated.
            f.write("MAX7456\n01010101\n");
        }
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QVERIFY(picture.save(dir.filePath("pic.png")));

        QList<QUrl> urls;
        for (const QString &name : files)
            urls << (name.startsWith('*') ? QUrl("http://example.com/" + name.mid(1))
                                          : QUrl::fromLocalFile(dir.filePath(name)));
        QMimeData data;
        data.setUrls(urls);

        QSignalSpy populate(&page->scene, &MyScene::populateScene);
        QSignalSpy changing(&page->scene, &MyScene::charsetChangging);
        // Dropped at the same point as in droppedPictureStartsAtDropPoint.
        page->dropOn(QPointF(50, 60), &data);

        // One populateScene with the full local path when a charset loads, none otherwise.
        QCOMPARE(populate.size(), loaded.isEmpty() ? 0 : 1);
        if (!loaded.isEmpty())
            QCOMPARE(populate.at(0).at(0).toString(), dir.filePath(loaded));
        // Each expected debug line must be among those recorded; the failure message lists all of
        // them.
        for (const QString &line : debug)
            QVERIFY2(debugLines.contains(line), qPrintable(debugLines.join('|')));
        // Rows that expect no message also check that the image-load failure was not logged.
        if (debug.isEmpty())
            QVERIFY2(!debugLines.contains("Can't load file as image"),
                     qPrintable(debugLines.join('|')));
        // A file drop never reorders the page or announces a change.
        QCOMPARE(changing.size(), 0);
        QCOMPARE(page->order(), identity());
    }

    void dropImageData()
    {
        QMimeData data;
        // Image data rather than a URL.
        data.setImageData(QImage(4, 4, QImage::Format_ARGB32));
        QSignalSpy populate(&page->scene, &MyScene::populateScene);
        page->dropOn(QPointF(50, 60), &data);
        // Exactly this one debug line, with no other recorded during the drop.
        QCOMPARE(debugLines, QStringList{"this is a image data"});
        QCOMPARE(populate.size(), 0);
    }
};

// Creates the QApplication the view needs and runs every test slot. The moc include builds the
// Q_OBJECT class declared in this file.
QTEST_MAIN(tst_MyScene)
#include "tst_myscene.moc"
