/*
 * Drives the main window of an editor of two 256-cell character pages, and its two frameless
 * dialogs, through QtTest, mostly with mouse, wheel, key and drag events sent straight to the
 * widgets rather than through the real pointer. Each test builds its own MainWindow and checks
 * what the user would see: window positions while dragging, the rounded masks, zoom transforms,
 * the status bar read-out, page contents, hover looks and the save prompt on close. Data-driven
 * tests read their rows with QFETCH from the matching _data function. The settings live in one
 * temporary directory for the whole run and are emptied before every test, so no test sees
 * another's stored values.
 */
#include "mainwindowfixture.h"
#include "startup.h"

#include <QtTest>

#include <QFileInfo>
#include <QFrame>
#include <QMimeData>
#include <QStyleOptionGraphicsItem>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QStatusBar>

#include <algorithm>

using namespace Fixture;

// Registering these enums lets them serve as table column types in QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class tst_MainWindowFrame : public QObject
{
    Q_OBJECT

private:
    // Belongs to the test object, so it lasts for the whole run; isolateSettings is handed this
    // directory in initTestCase.
    QTemporaryDir settingsDir;

    // Sends synchronously, so the handler has run by the time this returns. Local and global
    // positions are passed separately, which lets a move keep the local point while the global one
    // shifts, as a dragged window sees it.
    static void sendMouse(QWidget *w, QEvent::Type type, QPoint local, QPoint global,
                          Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // button is the one that changed in this event and buttons the set held afterwards: a
        // press passes the button twice, a move passes NoButton with the held set, and a release
        // passes the button with nothing held.
        QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    // Marks the set modified the way any canvas edit does.
    static void editSomething(MainWindow *w)
    {
        // The signal is emitted before the cell changes, in the same order a canvas edit produces
        // them, so the window counts it as one modification.
        emit scene(w)->charsetChangging();
        cellAt(w, 0)->clear(0);
    }

    // What a page shows of its characters, cell by cell in id order: the
    // slot, where the cell stands, whether it is selected, and its bytes.
    static QStringList pageState(const QList<McmChar *> &cells)
    {
        // One string per cell, so comparing two lists shows in one failure message every cell
        // whose slot, position, selection or bytes differ.
        QStringList out;
        for (const McmChar *c : cells) {
            QByteArray bytes;
            // All ByteCount bytes go into the hex, so a change anywhere in a character's contents
            // alters its line.
            for (int i = 0; i < McmChar::ByteCount; ++i)
                bytes += char(c->byte(i));
            // For example, a selected cell with id 296 in slot 40 reads "296: slot 40 at X,Y
            // selected" followed by the hex of its bytes; an unselected one leaves out "
            // selected".
            out << QStringLiteral("%1: slot %2 at %3,%4%5 %6")
                       .arg(c->id())
                       .arg(c->index())
                       .arg(c->pos().x())
                       .arg(c->pos().y())
                       .arg(c->isSelected() ? " selected" : "")
                       .arg(QString::fromLatin1(bytes.toHex()));
        }
        return out;
    }

private slots:
    // Runs once before any test function, so the style sheet and the isolated settings are in
    // place for every window the tests build.
    void initTestCase()
    {
        // A temporary directory can fail to be created; without it the settings would have nowhere
        // of their own to go.
        QVERIFY(settingsDir.isValid());
        isolateSettings(settingsDir);
        // The windows' sizes come from their forms under the program's style sheet.
        Startup::prepareApplication(*qApp);
    }
    // Runs before every test function and every data row, so a path written by one window's close
    // never reaches the next window.
    void init() { settings().clear(); }

    // What the three windows share: a left press on the title strip drags
    // the window, nothing else does; which release ends the drag; the
    // rounded mask.
    void sharedFrame_data()
    {
        // Object name of the dialog to test, found among the main window's descendants; an empty
        // name means the main window itself.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("strip");
        QTest::addColumn<QString>("title");
        // Compared exactly after showing, so a change to a form or to the style sheet changes
        // these expectations.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("radius");
        QTest::addColumn<bool>("rightReleaseEnds"); // or only the left release does
        // Rows differ in strip and title names, size, corner radius and in whether a right release
        // stops a left drag.
        QTest::newRow("main window") << QString() << "frameTitleBar" << "labelTitle"
                                     << QSize(674, 734) << 3 << true;
        QTest::newRow("picture dialog") << "EditImageDialog" << "frameEditImageBar" << "label"
                                        << QSize(356, 234) << 7 << true;
        // The one row where a right release leaves the left drag running.
        QTest::newRow("text dialog") << "InputTextDialog" << "frameTitleBar" << "labelTitle"
                                     << QSize(270, 300) << 3 << false;
    }
    // Each check below works in window coordinates, so one path serves the main window and both
    // dialogs.
    void sharedFrame()
    {
        QFETCH(QString, window);
        QFETCH(QString, strip);
        QFETCH(QString, title);
        QFETCH(QSize, size);
        QFETCH(int, radius);
        QFETCH(bool, rightReleaseEnds);
        MainWindow main;
        // findChild searches all descendants, so the dialogs are reached through the main window
        // that owns them.
        QWidget *w = window.isEmpty() ? &main : main.findChild<QWidget *>(window);
        QVERIFY(w);
        // Without a system frame the window has no platform title bar; its own strip has to move
        // it.
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        // A known start away from the screen edge leaves room for the moves below.
        w->move(100, 100);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->size(), size);
        auto *stripWidget = w->findChild<QWidget *>(strip);
        auto *titleWidget = w->findChild<QWidget *>(title);
        QVERIFY(stripWidget && titleWidget);
        // bar.bottom() is the last pixel row inside the strip, because QRect's bottom is
        // inclusive.
        const QRect bar(stripWidget->mapTo(w, QPoint(0, 0)), stripWidget->size());
        // For the main window the strip ends on row 26, so presses on row 26 drag and presses on
        // row 27 do not (checked further down).
        if (window.isEmpty())
            QCOMPARE(bar.bottom(), 26);

        // A press at `at` (window coordinates) on `target`, a move by (40, 25)
        // and the release: whether the window followed and stayed there, or
        // stayed where it was.
        auto drag = [&](QWidget *target, QPoint at, Qt::MouseButton button) {
            // Each call starts from the current position and puts the window back afterwards, so
            // every call measures the same 40 by 25 move.
            const QPoint start = w->pos();
            // The event goes to target, so its local point is mapped into target while the global
            // point stays the window's.
            const QPoint local = target->mapFrom(w, at);
            const QPoint global = w->mapToGlobal(at);
            sendMouse(target, QEvent::MouseButtonPress, local, global, button, button);
            // Only the global point moves; a window that follows must take the move from the
            // global delta, because the local point never changes.
            sendMouse(target, QEvent::MouseMove, local, global + QPoint(40, 25), Qt::NoButton,
                      button);
            // Gives any move the window queued during the drag time to land before the position is
            // read.
            QTest::qWait(20);
            // Read before the release: following means the window moved during the drag, not only
            // at its end.
            const bool followed = w->pos() == start + QPoint(40, 25);
            const bool stayed = w->pos() == start;
            sendMouse(target, QEvent::MouseButtonRelease, local, global + QPoint(40, 25), button,
                      Qt::NoButton);
            // Read after the release, so a window that springs back or jumps on release is caught.
            const QPoint released = w->pos();
            w->move(start);
            // Lets the restoring move take effect before the next call reads the start.
            QCoreApplication::processEvents();
            // Anything other than a clean follow or a clean stay is reported with the place the
            // window ended, which shows up in the failure message.
            if (followed && released == start + QPoint(40, 25))
                return QStringLiteral("follows");
            if (stayed && released == start)
                return QStringLiteral("stays");
            return QStringLiteral("went to %1,%2").arg(released.x()).arg(released.y());
        };
        QCOMPARE(drag(w, bar.center(), Qt::LeftButton), "follows");
        // bottomLeft lies on the strip's last row, so the strip drags up to and including its
        // bottom edge.
        QCOMPARE(drag(w, bar.bottomLeft(), Qt::LeftButton), "follows");
        // Presses on the strip widget and on the title inside it must reach the same drag, not be
        // swallowed by those children.
        QCOMPARE(drag(stripWidget, bar.center(), Qt::LeftButton), "follows");
        QCOMPARE(drag(titleWidget, titleWidget->mapTo(w, QPoint(5, 5)), Qt::LeftButton), "follows");
        QCOMPARE(drag(w, bar.center(), Qt::RightButton), "stays");
        // One row below the strip must not start a drag.
        QCOMPARE(drag(w, bar.bottomLeft() + QPoint(0, 1), Qt::LeftButton), "stays");
        QCOMPARE(drag(w, w->rect().center(), Qt::LeftButton), "stays");
        // childAt returns null where no child covers the point; the press then goes to the window
        // itself.
        QWidget *body = w->childAt(w->rect().center());
        QCOMPARE(drag(body ? body : w, w->rect().center(), Qt::LeftButton), "stays");

        // A right release ends a left drag, or does not; a left release always does.
        const QPoint start = w->pos();
        // Everything below presses at the strip's centre.
        const QPoint grip = bar.center();
        const QPoint global = w->mapToGlobal(grip);
        sendMouse(w, QEvent::MouseButtonPress, grip, global, Qt::LeftButton, Qt::LeftButton);
        sendMouse(w, QEvent::MouseMove, grip, global + QPoint(10, 10), Qt::NoButton,
                  Qt::LeftButton);
        // QTRY_COMPARE waits until the drag has actually moved the window by 10 by 10 before the
        // right release is sent.
        QTRY_COMPARE(w->pos(), start + QPoint(10, 10));
        // A right release while the left button is still held.
        sendMouse(w, QEvent::MouseButtonRelease, grip, global, Qt::RightButton, Qt::LeftButton);
        // A move to 60 by 60 shows whether the drag survived the right release.
        sendMouse(w, QEvent::MouseMove, grip, global + QPoint(60, 60), Qt::NoButton,
                  Qt::LeftButton);
        QTest::qWait(20);
        // If the right release ended the drag, the window stays at the 10 by 10 point; otherwise
        // it follows the move to 60 by 60.
        const QPoint afterRight = rightReleaseEnds ? start + QPoint(10, 10) : start + QPoint(60, 60);
        QCOMPARE(w->pos(), afterRight);
        // The left release ends the drag in every row, so the later move to 80 by 90 must not move
        // the window.
        sendMouse(w, QEvent::MouseButtonRelease, grip, global, Qt::LeftButton, Qt::NoButton);
        sendMouse(w, QEvent::MouseMove, grip, global + QPoint(80, 90), Qt::NoButton, Qt::NoButton);
        QTest::qWait(20);
        QCOMPARE(w->pos(), afterRight);

        // Maximized, the strip drags nothing.
        w->setWindowState(Qt::WindowMaximized);
        // The state change is applied asynchronously, so the test waits for it.
        QTRY_VERIFY(w->isMaximized());
        QTest::qWait(50); // the platform places the maximized window
        // Wherever the platform put the maximized window is taken as the position that must not
        // change.
        const QPoint maximized = w->pos();
        sendMouse(w, QEvent::MouseButtonPress, grip, w->mapToGlobal(grip), Qt::LeftButton,
                  Qt::LeftButton);
        sendMouse(w, QEvent::MouseMove, grip, w->mapToGlobal(grip) + QPoint(40, 25), Qt::NoButton,
                  Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(w->pos(), maximized);
        // The release closes the press, so no drag is left pending when the state is restored.
        sendMouse(w, QEvent::MouseButtonRelease, grip, w->mapToGlobal(grip), Qt::LeftButton,
                  Qt::NoButton);
        w->setWindowState(Qt::WindowNoState);

        // The rounded mask leaves out the corners and nothing else near them.
        w->setFixedSize(size);
        QTRY_COMPARE(w->size(), size);
        // A paint after a size change is what builds a new mask (see maskFollowsTheSize).
        w->update();
        // A bounding rect of the full size shows the mask was rebuilt for this size, not kept from
        // the maximized one.
        QTRY_COMPARE(w->mask().boundingRect(), QRect(QPoint(0, 0), size));
        const QRegion mask = w->mask();
        const int right = size.width() - 1;
        const int bottom = size.height() - 1;
        // Every corner pixel must be cut away.
        for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom),
                                    QPoint(right, bottom)})
            QVERIFY2(!mask.contains(corner),
                     qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
        // A pixel radius steps along the top and left edges is inside, so the cut reaches no
        // further along the edges than the radius; for the main window that is (3, 0) and (0, 3).
        QVERIFY(mask.contains(QPoint(radius, 0)));
        QVERIFY(mask.contains(QPoint(0, radius)));
        // The middle stays inside, so the mask is not a thin border.
        QVERIFY(mask.contains(QPoint(size.width() / 2, size.height() / 2)));
    }

    // Starts the press through QTest on the title label and finishes the drag on the window, so
    // the label has to hand the press on to the window's drag.
    void pressOnTitleLabelReachesTheWindow()
    {
        MainWindow w;
        w.move(50, 60);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *title = part<QLabel>(&w, "labelTitle");
        const QPoint start = w.pos();
        // The press goes to the label, not to the window.
        QTest::mousePress(title, Qt::LeftButton, {}, QPoint(5, 5));
        const QPoint global = title->mapToGlobal(QPoint(5, 5));
        // The move is sent to the window at the point the press happened, with only the global
        // point shifted by (-20, 30).
        sendMouse(&w, QEvent::MouseMove, w.mapFromGlobal(global), global + QPoint(-20, 30),
                  Qt::NoButton, Qt::LeftButton);
        QTRY_COMPARE(w.pos(), start + QPoint(-20, 30));
    }

    // All three windows: the mask is made when the window first paints and
    // again when its size changes, never at an ordinary repaint.
    void maskFollowsTheSize_data()
    {
        // As in sharedFrame_data, an empty name selects the main window.
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("radius");
        QTest::newRow("main window") << QString() << 3;
        QTest::newRow("picture dialog") << QStringLiteral("EditImageDialog") << 7;
        QTest::newRow("text dialog") << QStringLiteral("InputTextDialog") << 3;
    }

    // Replaces the mask with a look-alike and checks that repaints leave it alone while a size
    // change rebuilds it.
    void maskFollowsTheSize()
    {
        QFETCH(QString, window);
        QFETCH(int, radius);
        MainWindow main;
        QWidget *w = &main;
        if (!window.isEmpty()) {
            w = main.findChild<QWidget *>(window);
            QVERIFY(w);
        }
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // True when the mask has the window's full extent, lacks all four corner pixels and holds
        // the pixels a radius in from the top, left and bottom-right corners.
        auto roundedFor = [&](QSize size) {
            const QRegion mask = w->mask();
            const int right = size.width() - 1;
            const int bottom = size.height() - 1;
            return mask.boundingRect() == QRect(QPoint(0, 0), size)
                   && !mask.contains(QPoint(0, 0)) && !mask.contains(QPoint(right, 0))
                   && !mask.contains(QPoint(0, bottom)) && !mask.contains(QPoint(right, bottom))
                   && mask.contains(QPoint(radius, 0)) && mask.contains(QPoint(0, radius))
                   && mask.contains(QPoint(right - radius, bottom));
        };
        // The first paint happens some time after exposure, so the check is retried until the mask
        // appears.
        QTRY_VERIFY(roundedFor(w->size()));

        // A mask of the same extent put in its place stays through repaints.
        const QRegion marker = QRegion(w->rect()).subtracted(QRegion(w->width() / 2, 5, 1, 1));
        w->setMask(marker);
        // repaint paints at once and update queues a paint; both kinds of ordinary repaint are
        // covered.
        w->repaint();
        w->update();
        // Lets the queued update run before the mask is read.
        QTest::qWait(20);
        QCOMPARE(w->mask(), marker);

        // Grows by 20 by 10, so a mask still sized for the old size would fail the bounding rect
        // check.
        const QSize larger = w->size() + QSize(20, 10);
        w->setFixedSize(larger);
        QTRY_COMPARE(w->size(), larger);
        w->update();
        QTRY_VERIFY(roundedFor(larger));
    }

    // A fresh window, never edited, so closing it does not stop at a save prompt.
    void windowButtons()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The maximize button is disabled.
        QVERIFY(!part<QPushButton>(&w, "titleMaxim")->isEnabled());
        QTest::mouseClick(part<QPushButton>(&w, "titleMinize"), Qt::LeftButton);
        QVERIFY(w.windowState() & Qt::WindowMinimized);
        // Brought back from minimized so the close button click reaches a visible window.
        w.setWindowState(Qt::WindowNoState);
        QTest::mouseClick(part<QPushButton>(&w, "titleClose"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    // Two full rounds of the zoom button: if a click multiplied the view's current transform
    // instead of setting it, the second round would give another scale than the first.
    void setViewZoomDoesNotAccumulate()
    {
        MainWindow w;
        auto *button = part<QPushButton>(&w, "pushButtonOriginSize");
        for (int round = 0; round < 2; ++round) {
            button->click();
            // The first click gives the 1:1 view, at 200 by 296.
            QCOMPARE(setView(&w)->transform(), QTransform());
            QCOMPARE(setView(&w)->geometry(), QRect(0, 0, 200, 296));
            QCOMPARE(button->text(), QStringLiteral("1倍"));
            button->click();
            // The second click gives exactly twice the size in both directions, 400 by 592, and
            // the label names the factor shown.
            QCOMPARE(setView(&w)->transform(), QTransform::fromScale(2.0, 2.0));
            QCOMPARE(setView(&w)->geometry(), QRect(0, 0, 400, 592));
            QCOMPARE(button->text(), QStringLiteral("2倍"));
        }
    }

    // From a spin box value and a direction, the value one zoom step leads to.
    void detailZoomSteps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("to");
        // The rows show the steps stop at 15 going forward and at 10 going back.
        QTest::newRow("forward at 15") << 15 << true << 15;
        QTest::newRow("back at 10") << 10 << false << 10;
        QTest::newRow("forward from 14") << 14 << true << 15;
        QTest::newRow("back from 11") << 11 << false << 10;
        QTest::newRow("back from 13") << 13 << false << 12;
    }
    // Emits the detail view's scaleChange as a zoom gesture would and checks the spin box and the
    // view's transform.
    void detailZoomSteps()
    {
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(int, to);
        MainWindow w;
        auto *spin = part<QSpinBox>(&w, "spinBoxDetailScale");
        spin->setValue(from);
        // A skewed transform shows whether the view was rescaled from identity.
        detailView(&w)->rotate(30);
        // Counts valueChanged emissions, so a step at a limit must emit nothing.
        QSignalSpy changed(spin, &QSpinBox::valueChanged);
        // true steps forward and false steps back.
        emit detailView(&w)->scaleChange(forward);
        QCOMPARE(spin->value(), to);
        QCOMPARE(changed.size(), from == to ? 0 : 1);
        if (from != to)
            QCOMPARE(detailView(&w)->transform(), QTransform::fromScale(to, to));
    }

    // Each row is one wheel notch, whose vertical angle delta is 120 in Qt's eighths of a degree,
    // forward for positive and back for negative.
    void wheelOverTheDetailView_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("to");
        QTest::newRow("forward from 12") << 12 << 120 << 13;
        QTest::newRow("back from 12") << 12 << -120 << 11;
        QTest::newRow("forward at 15") << 15 << 120 << 15;
    }
    void wheelOverTheDetailView()
    {
        QFETCH(int, from);
        QFETCH(int, delta);
        QFETCH(int, to);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        part<QSpinBox>(&w, "spinBoxDetailScale")->setValue(from);
        QWidget *viewport = detailView(&w)->viewport();
        const QPoint at = viewport->rect().center();
        // Empty pixel delta, an angle delta of one notch on the vertical axis, no scroll phase and
        // not inverted.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent to the viewport, where a QGraphicsView receives wheel events.
        QApplication::sendEvent(viewport, &wheel);
        QCOMPARE(part<QSpinBox>(&w, "spinBoxDetailScale")->value(), to);
        // The wheel must reach the same zoom as the spin box value, set from identity.
        QCOMPARE(detailView(&w)->transform(), QTransform::fromScale(to, to));
    }

    // The pointer moves over the set view of the row's page from the cell
    // `from` (-1: the pointer's first move) to the row's cell, or off the
    // cells for -1.
    void cellReadOut_data()
    {
        // Page 0 is the first page and 1 the second.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        // The decimal number is padded to three characters and the lowercase hex to two, followed
        // by one space.
        const QString format =
                QStringLiteral("<font color=#FF9500>%1</font>,<font color=#D11C11>0x%2</font> ");
        auto shows = [&](const char *decimal, const char *hex) {
            return format.arg(QLatin1String(decimal), QLatin1String(hex));
        };
        // Row 9 against row 10 checks the step from one hex digit to two: " 9" and " a".
        QTest::newRow("5") << 0 << 200 << 5 << shows("  5", " 5");
        QTest::newRow("9") << 0 << 200 << 9 << shows("  9", " 9");
        QTest::newRow("10") << 0 << 200 << 10 << shows(" 10", " a");
        QTest::newRow("171") << 0 << 200 << 171 << shows("171", "ab");
        QTest::newRow("255") << 0 << 200 << 255 << shows("255", "ff");
        // Off the cells the label is emptied, not left with the last cell.
        QTest::newRow("off the cells") << 0 << 200 << -1 << QString();
        // After cell 200, cell 0 must still show: index 0 is not taken for "no cell".
        QTest::newRow("0") << 0 << 200 << 0 << shows("  0", " 0");
        // With no earlier hover, the very first move over cell 0 already fills the label.
        QTest::newRow("0 at the first move") << 0 << -1 << 0 << shows("  0", " 0");
        // The second page counts its cells from 0 too.
        QTest::newRow("page 2, 0") << 1 << 200 << 0 << shows("  0", " 0");
        QTest::newRow("page 2, 10") << 1 << 200 << 10 << shows(" 10", " a");
        QTest::newRow("page 2, 255") << 1 << 200 << 255 << shows("255", "ff");
        QTest::newRow("page 2, off the cells") << 1 << 200 << -1 << QString();
    }
    // Moves the pointer over the set view and compares the single status bar label with the row's
    // text.
    void cellReadOut()
    {
        QFETCH(int, page);
        QFETCH(int, from);
        QFETCH(int, index);
        QFETCH(QString, text);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QList<QLabel *> labels = part<QStatusBar>(&w, "statusBar")->findChildren<QLabel *>();
        // The read-out must be the only label in the status bar, so labels.first() is it.
        QCOMPARE(labels.size(), 1);
        // A click on the page button shows the second page.
        if (page == 1)
            QTest::mouseClick(part<QPushButton>(&w, "pushButtonPage"), Qt::LeftButton);
        QGraphicsView *view = setView(&w);
        // Aims at a point 6 by 9 into the cell's slot in scene units and maps it to the viewport.
        auto hover = [&](int cell) {
            // Off the cells: just below the last row.
            const QPointF at = cell < 0 ? McmChar::slotPos(255) + QPointF(6, 20)
                                        : McmChar::slotPos(cell) + QPointF(6, 9);
            const QPoint p = view->mapFromScene(at);
            // The point must fall inside the viewport, or the move would land outside what the
            // view shows.
            QVERIFY(view->viewport()->rect().contains(p));
            sendMouse(view->viewport(), QEvent::MouseMove, p, view->viewport()->mapToGlobal(p),
                      Qt::NoButton, Qt::NoButton);
        };
        // A first hover that must fill the label proves the final check replaces or clears text
        // rather than finding the label still empty.
        if (from >= 0) {
            hover(from);
            QVERIFY(!labels.first()->text().isEmpty());
        }
        hover(index);
        QCOMPARE(labels.first()->text(), text);
    }

    // Through any sequence of texts, the read-out stands where a status
    // bar's layout puts a label with that text.
    void readOutStandsWhereTheLayoutPutsIt_data()
    {
        // Read-out indexes in the order they are shown; -1 is off the cells.
        QTest::addColumn<QList<int>>("indexes");
        QTest::newRow("one cell") << QList<int>{5};
        QTest::newRow("same width") << QList<int>{5, 6, 7, 8};
        QTest::newRow("wider") << QList<int>{9, 10, 171};
        QTest::newRow("narrower") << QList<int>{255, 3};
        QTest::newRow("off the cells and back") << QList<int>{200, -1, 12};
        QTest::newRow("off the cells") << QList<int>{40, -1};
        // Starts off the cells, then pairs each index i with (i * 37) % 256; 37 and 256 share no
        // factor, so the second of each pair also visits every cell, in a scattered order that
        // mixes widths (i = 7 gives 3).
        QList<int> all{-1};
        for (int i = 0; i < 256; ++i)
            all << i << (i * 37) % 256;
        QTest::newRow("every cell") << all;
    }
    // Builds a plain status bar the same size with one permanent label and checks the read-out
    // takes the same geometry for the same text.
    void readOutStandsWhereTheLayoutPutsIt()
    {
        QFETCH(QList<int>, indexes);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *bar = part<QStatusBar>(&w, "statusBar");
        // The one label in the window's status bar, as cellReadOut checks.
        QLabel *readOut = bar->findChild<QLabel *>();

        QStatusBar reference;
        // The same object name, so any style rule keyed to it applies to the reference bar too.
        reference.setObjectName(QStringLiteral("statusBar"));
        // The size grip takes room in the bar, so both bars have it or neither does.
        reference.setSizeGripEnabled(bar->isSizeGripEnabled());
        auto *label = new QLabel;
        // Added like a permanent widget with no stretch, so the layout sizes it to its text.
        reference.addPermanentWidget(label, 0);
        reference.setFixedSize(bar->size());
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));

        for (int index : std::as_const(indexes)) {
            // Drives the read-out straight from the scene's signal, without moving the pointer.
            emit scene(&w)->showMcmcharId(index);
            label->setText(readOut->text());
            // Two passes give both bars' queued layout work time to run before the geometries are
            // compared.
            for (int i = 0; i < 2; ++i)
                QCoreApplication::processEvents();
            // Equal geometry means the read-out sits where the layout would place a label of that
            // text, not at a spot kept from an earlier text.
            QCOMPARE(readOut->geometry(), label->geometry());
        }
    }

    // Switching pages swaps the 256 cells shown and brings back each page's selected cell in the
    // detail view.
    void pageToggle()
    {
        MainWindow w;
        auto *page = part<QPushButton>(&w, "pushButtonPage");
        page->click();
        QCOMPARE(page->text(), QStringLiteral("Page2"));
        // Still 256 items: the second page replaces the first rather than adding to it.
        QCOMPARE(scene(&w)->items().size(), 256);
        QCOMPARE(cellAt(&w, 0)->pageIndex(), 1);
        // The second page's ids start at 256, so its cell 0 has id 256.
        QCOMPARE(detailView(&w)->currentChar()->id(), 256);
        // Cell 77 is selected on the second page.
        cellAt(&w, 77)->setSelected(true);

        page->click();
        QCOMPARE(page->text(), QStringLiteral("Page1"));
        QCOMPARE(cellAt(&w, 0)->pageIndex(), 0);
        // Cell 0 stayed selected while page 2 was shown.
        QCOMPARE(detailView(&w)->currentChar()->id(), 0);

        // The second page's selection was kept: the detail view shows cell 77 there, id 333.
        page->click();
        QCOMPARE(detailView(&w)->currentChar()->id(), 256 + 77);
    }

    // A page switch from the keyboard while the button is held in the set
    // view or the detail view. The gesture ends on its own page as its
    // release at the last point would end it there: a second window that
    // just releases there shows what that page must hold. The other page
    // keeps its characters, order and selection, and the button still held
    // on it does nothing there. Path points are scene points in the set
    // view and pixels of the edited cell in the detail view.
    void pageSwitchEndsTheGesture_data()
    {
        // "set" or "detail": which view the gesture runs in.
        QTest::addColumn<QString>("view");
        // Empty, "rectangle", "picture" or "brush": what prepare sets up before the gesture.
        QTest::addColumn<QString>("setup");
        // Held keyboard modifiers as an int, turned back into flags in the test.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<QPointF>>("path"); // pressed at the first point
        QTest::addColumn<int>("steps"); // of the set's history
        QTest::addColumn<int>("fromPage");
        QTest::addColumn<bool>("overCell"); // the late release, or off the cells

        // One gesture to be tried from both pages and with both kinds of late release.
        struct Gesture
        {
            const char *name;
            const char *view;
            const char *setup;
            Qt::KeyboardModifiers modifiers;
            QList<QPointF> path;
            int steps;
        };
        // A scene point inside cell 17 in the set view.
        const QPointF cell17(18, 27);
        // The steps counts give how many change signals the release at the last point produces:
        // one for a drag or a stroke, none for a band, a click or picture work.
        const QList<Gesture> gestures{
            // Cell 17 dragged until the marker stands behind cell 18.
            {"drag", "set", "", {}, {cell17, cell17 + QPointF(10, 0), cell17 + QPointF(18, 0)}, 1},
            {"Shift-drag", "set", "", Qt::ShiftModifier,
             {cell17, cell17 + QPointF(10, 0), cell17 + QPointF(18, 0)}, 1},
            // The band from cell 17 to cell 50.
            {"Ctrl band", "set", "", Qt::ControlModifier,
             {cell17, cell17 + QPointF(4, 4), QPointF(30, 63)}, 0},
            // Still a click: the release toggles cell 17.
            {"Ctrl-click", "set", "", Qt::ControlModifier, {cell17}, 0},
            {"pen", "detail", "", {},
             {QPointF(1, 1), QPointF(2, 4), QPointF(5, 8), QPointF(9, 14)}, 1},
            {"rectangle", "detail", "rectangle", {}, {QPointF(2, 3), QPointF(6, 9), QPointF(9, 15)},
             1},
            // A white picture of 30 x 30 at (100, 100), moved, resized by its
            // corner, or painted on with a black brush.
            {"picture move", "set", "picture", {},
             {QPointF(110, 110), QPointF(115, 112), QPointF(124, 118)}, 0},
            {"picture resize", "set", "picture", {},
             {QPointF(130, 130), QPointF(136, 134), QPointF(142, 139)}, 0},
            {"picture brush", "set", "brush", {},
             {QPointF(105, 105), QPointF(112, 110), QPointF(120, 122)}, 0},
        };
        // Nine gestures, two starting pages and two late releases give 36 rows, such as "drag,
        // page 1 to 2, released over a cell"; 3 - from names the other page.
        for (const Gesture &g : gestures)
            for (int from : {1, 2})
                for (bool over : {true, false})
                    QTest::addRow("%s, page %d to %d, released %s", g.name, from, 3 - from,
                                  over ? "over a cell" : "off the cells")
                        << QString::fromLatin1(g.view) << QString::fromLatin1(g.setup)
                        << int(g.modifiers) << g.path << g.steps << from << over;
    }
    void pageSwitchEndsTheGesture()
    {
        QFETCH(QString, view);
        QFETCH(QString, setup);
        QFETCH(int, modifiers);
        QFETCH(QList<QPointF>, path);
        QFETCH(int, steps);
        QFETCH(int, fromPage);
        QFETCH(bool, overCell);
        // The table stores the modifiers as an int, since it has no column type for the flags.
        const auto held = Qt::KeyboardModifiers(modifiers);
        // Zero-based pages: starting on page 1 gives own 0 and other 1.
        const int own = fromPage - 1;
        const int other = 1 - own;
        // Both the picture setups and the brush setup place a picture in the scene.
        const bool pictured = setup == QLatin1String("picture") || setup == QLatin1String("brush");

        // Both windows alike: every character its own bytes, cell 40 of each
        // page selected, the gesture's page shown.
        struct Pages
        {
            // Each page's cells, kept in id order for the whole test; index 1 is the second page.
            QList<McmChar *> cells[2];
        };
        // Run on the reference window and on the tested one alike, so their pages start identical.
        auto prepare = [&](MainWindow &w, Pages &pages) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            auto *button = part<QPushButton>(&w, "pushButtonPage");
            // The second page first, then the first; a checked page button means the second page
            // is shown.
            for (int p : {1, 0}) {
                if (button->isChecked() != (p == 1))
                    button->click();
                // Read before any picture is added, when the scene holds only this page's cells.
                const QList<QGraphicsItem *> items = scene(&w)->items();
                for (QGraphicsItem *item : items)
                    pages.cells[p] << static_cast<McmChar *>(item);
                // Sorting by id gives both windows the same order, so pageState lists can be
                // compared line by line.
                std::sort(pages.cells[p].begin(), pages.cells[p].end(),
                          [](McmChar *a, McmChar *b) { return a->id() < b->id(); });
                for (McmChar *c : std::as_const(pages.cells[p])) {
                    // The id's low byte goes to byte 0 and its high byte to byte 1, so id 300
                    // gives 2c and 01; every character then differs from all others, on both
                    // pages.
                    c->setByte(0, char(c->id() & 0xFF));
                    c->setByte(1, char(c->id() >> 8));
                }
                cellAt(&w, 40)->setSelected(true);
            }
            // The gesture's page is shown last.
            if (button->isChecked() != (own == 1))
                button->click();
            if (setup == QLatin1String("rectangle"))
                part<QPushButton>(&w, "pushButtonRect")->click();
            // A white 30 by 30 picture at (100, 100), with the brush turned on for the brush rows.
            if (pictured) {
                QPixmap pixmap(30, 30);
                pixmap.fill(Qt::white);
                scene(&w)->addEditImage(pixmap, QPointF(100, 100));
                if (setup == QLatin1String("brush"))
                    scene(&w)->eraserTool(true, 0, 2);
            }
        };
        // Steps of the picture's own history.
        auto pictureSteps = [](const QSignalSpy &spy) {
            // Counts only undoEnabled emissions whose argument is true, which the picture's
            // history produces.
            return std::count_if(spy.begin(), spy.end(),
                                 [](const QList<QVariant> &args) { return args.at(0).toBool(); });
        };
        // Every event carries the held modifiers, from the press to the late release.
        auto send = [&](MainWindow &w, QEvent::Type type, QPointF at, Qt::MouseButton button,
                        Qt::MouseButtons buttons) {
            // In the detail view the path is in pixels of the edited cell; adding 0.5 aims at the
            // pixel centre before mapping through the cell into the scene.
            const bool detail = view == QLatin1String("detail");
            QGraphicsView *v = detail ? detailView(&w) : setView(&w);
            const QPointF scenePos =
                detail ? detailView(&w)->currentChar()->mapToScene(at + QPointF(0.5, 0.5)) : at;
            const QPoint p = v->mapFromScene(scenePos);
            QMouseEvent event(type, p, v->viewport()->mapToGlobal(p), button, buttons, held);
            QApplication::sendEvent(v->viewport(), &event);
        };
        // Press at the first point and move through the rest, leaving the button held, so the
        // release can come before or after the page switch.
        auto gesture = [&](MainWindow &w) {
            send(w, QEvent::MouseButtonPress, path.first(), Qt::LeftButton, Qt::LeftButton);
            for (const QPointF &at : path.mid(1))
                send(w, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        };

        // The reference releases at the last point on its own page; its pages then show what a
        // gesture ended by the switch must leave.
        MainWindow reference;
        Pages referencePages;
        prepare(reference, referencePages);
        QSignalSpy referenceSteps(scene(&reference), &MyScene::charsetChangging);
        QSignalSpy referenceStrokes(detailView(&reference), &MyGraphicsView::charsetChangging);
        QSignalSpy referencePictureSteps(scene(&reference), &MyScene::undoEnabled);
        gesture(reference);
        send(reference, QEvent::MouseButtonRelease, path.last(), Qt::LeftButton, Qt::NoButton);
        // The reference's own counts must match the table, so the row's expectation is checked
        // before it is used.
        QCOMPARE(referenceSteps.size() + referenceStrokes.size(), steps);
        QCOMPARE(pictureSteps(referencePictureSteps), pictured ? 1 : 0);

        MainWindow w;
        Pages pages;
        prepare(w, pages);
        // The page the test switches to, taken before the gesture; it must come out unchanged.
        const QStringList otherBefore = pageState(pages.cells[other]);
        QSignalSpy sceneSteps(scene(&w), &MyScene::charsetChangging);
        QSignalSpy strokes(detailView(&w), &MyGraphicsView::charsetChangging);
        QSignalSpy pictureHistory(scene(&w), &MyScene::undoEnabled);
        gesture(w);
        auto *pageButton = part<QPushButton>(&w, "pushButtonPage");
        // Space on the focused page button switches pages while the left button is still held.
        QTest::keyClick(pageButton, Qt::Key_Space);
        QCOMPARE(pageButton->isChecked(), other == 1);
        // On the other page now: a move and the release, over a cell or off them.
        const QPointF late = view == QLatin1String("detail")
            ? (overCell ? QPointF(5, 9) : QPointF(-3, -3))
            : (overCell ? QPointF(54, 117) : QPointF(200, 300));
        send(w, QEvent::MouseMove, late, Qt::NoButton, Qt::LeftButton);
        send(w, QEvent::MouseButtonRelease, late, Qt::LeftButton, Qt::NoButton);

        // The button still held on the other page changed nothing there: not bytes, slots,
        // positions or selection.
        QCOMPARE(pageState(pages.cells[other]), otherBefore);
        // The gesture's own page ended as if released at the last point before the switch.
        QCOMPARE(pageState(pages.cells[own]), pageState(referencePages.cells[own]));
        // No cell on either page is left displaced from its slot's position by an unfinished drag.
        for (const QList<McmChar *> &cells : pages.cells)
            for (const McmChar *c : cells)
                QCOMPARE(c->pos(), McmChar::slotPos(c->index()));
        // Change signals are neither lost nor doubled by the switch.
        QCOMPARE(sceneSteps.size() + strokes.size(), steps);
        QCOMPARE(pictureSteps(pictureHistory), pictureSteps(referencePictureSteps));

        // The picture's place, size and pixels show in what it writes on
        // the page it was handled on.
        if (pictured) {
            // Back to the gesture's page, where the picture was handled, before both windows write
            // it into their cells.
            pageButton->click();
            scene(&w)->saveImage(true);
            scene(&reference)->saveImage(true);
            // The written bytes show that the picture's place, size and pixels match the
            // reference.
            QCOMPARE(pageState(pages.cells[own]), pageState(referencePages.cells[own]));
        }
    }

    // Each step is followed by the cell that must look hovered (-1: none),
    // found from where the pointer is: over the set view, over the page
    // button, or over a picture that takes the pointer.
    void hoverFollowsThePointer_data()
    {
        // A step is a verb, and for pointer and drop steps the cell index after a space.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("hovered");

        // The picture covers cells 0-3, 16-19 and 32-35.
        QTest::newRow("picture dragged by a cell")
            << QStringList{"hover 17", "picture", "press 17", "drag 18", "release 18"}
            << QList<int>{17, 17, -1, -1, 18};
        // Under the starting tool, a cell beneath the picture still shows hovered.
        QTest::newRow("picture pressed, released beside it")
            << QStringList{"picture", "hover 34", "press 34", "release 35"}
            << QList<int>{-1, 34, -1, 35};
        // With the eyedropper the picture takes the pointer, so cell 17 under it shows no hover
        // while cell 100 beside it does.
        QTest::newRow("eyedropper press, released off the picture")
            << QStringList{"picture", "eyedropper", "hover 100", "hover 17", "press 17",
                           "drag 100", "release 100", "hover 18"}
            << QList<int>{-1, -1, 100, -1, -1, 100, 100, -1};
        // The dragged cell follows the pointer, so it stays the one under it.
        QTest::newRow("cell dropped on the picture under the eyedropper")
            << QStringList{"picture", "eyedropper", "press 100", "drag 50", "drag 17",
                           "release 17", "hover 100"}
            << QList<int>{-1, -1, 100, 100, -1, -1, 100};
        // Switching tools under a still pointer updates the hover at once, without a move.
        QTest::newRow("tool changed under the pointer")
            << QStringList{"picture", "hover 17", "eyedropper", "hand"}
            << QList<int>{-1, 17, -1, 17};
        // Picked with Space in the picture window, the pointer left where it was.
        QTest::newRow("brush picked by keyboard under the pointer")
            << QStringList{"picture", "hover 17", "key brush", "key hand", "key brush"}
            << QList<int>{-1, 17, -1, 17, -1};
        // Once written, the picture no longer takes the pointer: cell 2 beneath it shows hovered
        // without another move.
        QTest::newRow("picture written under the pointer")
            << QStringList{"picture", "eyedropper", "hover 2", "write", "hover 3"}
            << QList<int>{-1, -1, -1, 2, 3};
        // The page switch by Space keeps the pointer's cell hovered on the new page; leaving
        // clears it and a click on the button does not bring it back.
        QTest::newRow("Space away, the button back")
            << QStringList{"hover 37", "space", "leave", "button"}
            << QList<int>{37, 37, -1, -1};
        QTest::newRow("Space away and back from the button")
            << QStringList{"hover 37", "space", "leave", "space", "hover 38"}
            << QList<int>{37, 37, -1, -1, 38};
        QTest::newRow("the button both ways")
            << QStringList{"hover 37", "leave", "button", "hover 40", "leave", "button"}
            << QList<int>{37, -1, -1, 40, -1, -1};
        // Loading a file keeps the hover on the cell under the pointer.
        QTest::newRow("load while hovering")
            << QStringList{"hover 37", "load", "hover 38"} << QList<int>{37, 37, 38};
        // A file dropped over cell 100 moves the hover there.
        QTest::newRow("file dropped beside the hovered cell")
            << QStringList{"hover 37", "drop 100"} << QList<int>{37, 100};
    }
    // Runs the steps one by one and after each checks every cell's hover flag and the alpha it
    // paints with.
    void hoverFollowsThePointer()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, hovered);
        // Every step needs an expected cell.
        QCOMPARE(steps.size(), hovered.size());

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A small font file that the load and drop steps read.
        const QString font = dir.filePath(QStringLiteral("font.mcm"));
        {
            // The file is closed at the end of the block, before any step reads it.
            QFile f(font);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("MAX7456\n01010101\n");
        }
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QGraphicsView *view = setView(&w);
        QWidget *viewport = view->viewport();
        auto *pageButton = part<QPushButton>(&w, "pushButtonPage");
        // The page button starts with focus.
        pageButton->setFocus();
        auto send = [&](QEvent::Type type, int index, Qt::MouseButton button,
                        Qt::MouseButtons buttons) {
            // The same point a few units into the cell's slot as in cellReadOut.
            const QPoint p = view->mapFromScene(McmChar::slotPos(index) + QPointF(6, 9));
            QMouseEvent event(type, p, viewport->mapToGlobal(p), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        // Enter, move and drop, in the order a real drag delivers them.
        auto dropAt = [&](int index) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(font)});
            const QPoint p = view->mapFromScene(McmChar::slotPos(index) + QPointF(6, 9));
            QDragEnterEvent enter(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &enter);
            QDragMoveEvent move(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            QDropEvent drop(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &drop);
        };
        // The alpha a cell paints its pixels with.
        auto paintedAlpha = [](McmChar *cell) {
            // Paints one cell into a transparent image of a cell's size and reads the alpha at (0,
            // 0), so the hover is checked by its look as well as its flag.
            QImage image(McmChar::Width, McmChar::Height, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            QStyleOptionGraphicsItem option;
            cell->paint(&painter, &option);
            painter.end();
            return qAlpha(image.pixel(0, 0));
        };

        for (int k = 0; k < steps.size(); ++k) {
            // "hover 17" gives the verb hover and the index 17; steps without a number give -1.
            const QStringList step = steps[k].split(QLatin1Char(' '));
            const QString verb = step[0];
            const int index = step.size() > 1 ? step[1].toInt() : -1;
            // The page before the step, to check that button and space steps switched it.
            const bool secondPage = pageButton->isChecked();
            if (verb == QLatin1String("hover")) {
                send(QEvent::MouseMove, index, Qt::NoButton, Qt::NoButton);
            } else if (verb == QLatin1String("press")) {
                send(QEvent::MouseButtonPress, index, Qt::LeftButton, Qt::LeftButton);
            } else if (verb == QLatin1String("drag")) {
                send(QEvent::MouseMove, index, Qt::NoButton, Qt::LeftButton);
            } else if (verb == QLatin1String("release")) {
                send(QEvent::MouseButtonRelease, index, Qt::LeftButton, Qt::NoButton);
            } else if (verb == QLatin1String("picture")) {
                QPixmap pixmap(48, 54);
                pixmap.fill(Qt::white);
                scene(&w)->addEditImage(pixmap, QPointF(0, 0));
            } else if (verb == QLatin1String("eyedropper")) {
                scene(&w)->eyedropperSwitch(true, 0);
            } else if (verb == QLatin1String("hand")) {
                scene(&w)->eyedropperSwitch(false, 0);
            } else if (verb == QLatin1String("key")) {
                // The picture window's brush or hand button, picked with Space, leaves the pointer
                // where it was.
                auto *tool = w.findChild<QPushButton *>(step[1] == QLatin1String("brush")
                                                                ? QStringLiteral("pushButtonBrush")
                                                                : QStringLiteral("pushButtonHand"));
                // The tool button must be shown, so the picture window is open.
                QVERIFY(tool && tool->isVisible());
                tool->setFocus();
                QTest::keyClick(tool, Qt::Key_Space);
                QVERIFY(tool->isChecked());
            } else if (verb == QLatin1String("write")) {
                scene(&w)->saveImage(true);
            } else if (verb == QLatin1String("leave")) {
                // What the set view hears as the pointer goes to the page button.
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(viewport, &leave);
            } else if (verb == QLatin1String("button")) {
                QTest::mouseClick(pageButton, Qt::LeftButton);
            } else if (verb == QLatin1String("space")) {
                QTest::keyClick(pageButton, Qt::Key_Space);
            } else if (verb == QLatin1String("load")) {
                // populateScene is called by name, so it must be invokable through the
                // meta-object; the call fails if it is not.
                QVERIFY(QMetaObject::invokeMethod(&w, "populateScene", Q_ARG(QString, font)));
            } else if (verb == QLatin1String("drop")) {
                dropAt(index);
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + steps[k]));
            }

            // A click or Space on the page button must switch the page.
            if (verb == QLatin1String("button") || verb == QLatin1String("space"))
                QVERIFY(pageButton->isChecked() != secondPage);
            const QList<QGraphicsItem *> items = scene(&w)->items();
            // One page of cells, whatever the steps did.
            QCOMPARE(items.size(), 256);

            for (QGraphicsItem *item : items) {
                auto *cell = static_cast<McmChar *>(item);
                // At most one cell, chosen by its slot index on the page shown, should look
                // hovered; -1 means none.
                const bool wanted = cell->index() == hovered[k];
                // A hovered cell paints with alpha 255 and the others with 230.
                QVERIFY2(cell->isHovered() == wanted && paintedAlpha(cell) == (wanted ? 255 : 230),
                         qPrintable(QStringLiteral("after %1 (step %2): cell %3 %4 hovered, alpha %5")
                                        .arg(steps[k])
                                        .arg(k)
                                        .arg(cell->index())
                                        .arg(cell->isHovered() ? "is" : "is not")
                                        .arg(paintedAlpha(cell))));
            }
        }
    }

    void closing_data()
    {
        // Whether the set is modified before the close.
        QTest::addColumn<bool>("edited");
        // The button pressed in the save prompt.
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        // A path inside a temporary directory; empty means no path.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("closes");
        QTest::newRow("no changes") << false << QMessageBox::Cancel << QString() << true;
        QTest::newRow("cancel") << true << QMessageBox::Cancel << QString() << false;
        QTest::newRow("ignore") << true << QMessageBox::Ignore << QString() << true;
        // With no path, choosing Save keeps the window open.
        QTest::newRow("save with an empty path") << true << QMessageBox::Save << QString() << false;
        // "." becomes the temporary directory itself, which cannot be written as a file.
        QTest::newRow("save into a folder") << true << QMessageBox::Save << QStringLiteral(".")
                                            << false;
        // The folder does not exist, so the save fails and the window stays open.
        QTest::newRow("save into a missing folder")
                << true << QMessageBox::Save << QStringLiteral("missing/font.mcm") << false;
        QTest::newRow("save that works") << true << QMessageBox::Save << QStringLiteral("font.mcm")
                                         << true;
    }
    // Closes a window, edited or not, and checks whether it closed, what the prompts said, whether
    // the file was written and what the settings hold.
    void closing()
    {
        QFETCH(bool, edited);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, path);
        QFETCH(bool, closes);
        QTemporaryDir dir;
        // An empty path stays empty instead of becoming the temporary directory.
        const QString fullPath = path.isEmpty() ? QString() : dir.filePath(path);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The path the save writes to, as the file check further down shows.
        part<QLineEdit>(&w, "lineEditMcmPath")->setText(fullPath);
        if (edited)
            editSomething(&w);
        // Only the simulated edit marks the set modified.
        QCOMPARE(w.isModified(), edited);

        // Answers each message box with the row's button and records the boxes it saw in seen.
        MessageBoxAnswerer answerer(answer);
        // close returns false when the prompt keeps the window open.
        QCOMPARE(w.close(), closes);
        QCOMPARE(w.isVisible(), !closes);
        if (edited) {
            QVERIFY(!answerer.seen.isEmpty());
            // The first box seen is the save question.
            QCOMPARE(answerer.seen.first(), QStringLiteral("提示|是否保存修改?"));
        } else {
            QVERIFY(answerer.seen.isEmpty());
        }
        // Still modified unless a Save closed the window; for example, Ignore closes it and leaves
        // it modified.
        QCOMPARE(w.isModified(), edited && !(closes && answer == QMessageBox::Save));
        if (answer == QMessageBox::Save && edited) {
            // The file exists exactly when the save let the window close.
            QCOMPARE(QFileInfo(fullPath).isFile(), closes);
            // A failed save adds a second box after the question.
            if (!closes) // the save said why it failed
                QCOMPARE(answerer.seen.size(), 2);
        }
        // The settings are written on every close request, also a refused one.
        QCOMPARE(settings().value(QStringLiteral("McmFilePath")).toString(), fullPath);
    }
};

// Builds the QApplication the widgets need and runs every test function of the class.
QTEST_MAIN(tst_MainWindowFrame)
#include "tst_mainwindow_frame.moc"
