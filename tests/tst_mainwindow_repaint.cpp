/*
 * Drives a main window through pointer gestures, slider keys, picture edits and status-bar
 * read-out changes, and after each step compares a grab of what the window shows with a full
 * repaint of it, limited to the window's mask. firstDifference must return an empty string for
 * every comparison to pass. Each test builds and shows its own MainWindow and waits for it to be
 * exposed. Settings live in a temporary directory that is set up once and cleared before every
 * test, so no row inherits stored state from another.
 */
#include "editimagedialog.h"
#include "mainwindowfixture.h"
#include "startup.h"
#include "viewshot.h"

#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QStatusBar>

using namespace Fixture;

// What the window shows after pointer gestures, painted piece by piece as
// the gestures go, must be exactly what a full repaint of the window paints:
// the small update regions and the opaque areas leave no stale pixel.
class tst_MainWindowRepaint : public QObject
{
    Q_OBJECT

private:
    // Kept as a member so the directory exists for the whole run, since isolateSettings points
    // settings into it.
    QTemporaryDir settingsDir;

    // Called before every grab so that pending updates have been painted.
    static void settle()
    {
        // The wait lets posted updates and timers fire; processEvents then delivers whatever those
        // posted in turn.
        QTest::qWait(30);
        QCoreApplication::processEvents();
    }

    static QPixmap picture()
    {
        // An opaque gradient whose channels wrap, e.g. x=30 gives 270&255=14 red. Blue is fixed at
        // 128, so no pixel is pure white or black, which shownPictureFollowsItsChanges relies on.
        QImage img(60, 80, QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgba((x * 9) & 255, (y * 5) & 255, 128, 255));
        return QPixmap::fromImage(img);
    }

private slots:
    void initTestCase()
    {
        // Runs once: settings are isolated before the application is prepared.
        isolateSettings(settingsDir);
        Startup::prepareApplication(*qApp);
    }

    // Runs before each test function and each data row, so every row starts from the same empty
    // settings.
    void init() { settings().clear(); }

    void liveEqualsFullRepaint_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("hover from cell to cell") << QStringLiteral("hover");
        QTest::newRow("pen stroke in the detail view") << QStringLiteral("pen");
        QTest::newRow("wide pen stroke in the detail view") << QStringLiteral("wide pen");
        // A new point moves pixels of the polyline far from its newest piece.
        QTest::newRow("pen stroke that redraws its start") << QStringLiteral("pen redrawn");
        QTest::newRow("ellipse in the detail view") << QStringLiteral("ellipse");
        QTest::newRow("drag of a selected cell") << QStringLiteral("drag");
        QTest::newRow("brush stroke on a picture") << QStringLiteral("brush");
        QTest::newRow("tolerance slider with the preview on") << QStringLiteral("tolerance");
    }

    void liveEqualsFullRepaint()
    {
        QFETCH(QString, gesture);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        settle();
        // Baseline before any gesture: the freshly shown window must already match its repaint, so
        // later differences come from the gesture.
        QCOMPARE(firstDifference(onScreen(&w), repainted(&w), w.mask()), QString());

        QGraphicsView *view = setView(&w);
        QWidget *page = view->viewport();
        // Cells are 12 by 18 scene units in rows of 16. Index 17 is column 1, row 1, so its centre
        // is scene (18, 27), mapped to viewport pixels.
        auto cellCentre = [&](int index) {
            return view->mapFromScene(QPointF((index % 16) * 12 + 6, (index / 16) * 18 + 9));
        };
        // Adding a picture is expected to bring up the image dialog. With its preview turned on,
        // each key must move the tolerance slider, and the window is compared after every key.
        if (gesture == QLatin1String("tolerance")) {
            scene(&w)->addEditImage(picture(), QPointF(10, 10));
            auto *dialog = w.findChild<EditImageDialog *>();
            QVERIFY(dialog);
            auto *preview = dialog->findChild<QCheckBox *>(QStringLiteral("checkBoxPreview"));
            auto *tolerance = dialog->findChild<QSlider *>(QStringLiteral("horizontalSliderRange"));
            QVERIFY(preview && tolerance);
            // QTRY because the dialog may only become visible after queued events.
            QTRY_VERIFY(dialog->isVisible());
            QTest::mouseClick(preview, Qt::LeftButton);
            QVERIFY(preview->isChecked());
            settle();
            QCOMPARE(firstDifference(onScreen(&w), repainted(&w), w.mask()), QString());
            for (Qt::Key key : {Qt::Key_PageUp, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_End,
                                Qt::Key_PageDown, Qt::Key_Home}) {
                const int before = tolerance->value();
                QTest::keyClick(tolerance, key);
                QVERIFY(tolerance->value() != before);
                settle();
                QCOMPARE(firstDifference(onScreen(&w), repainted(&w), w.mask()), QString());
            }
            return;
        }

        // Defaults to the set view's viewport; the pen and ellipse rows retarget to the detail
        // view.
        QWidget *target = page;
        QList<QPoint> points;
        // Hover moves without a button; every other gesture presses at the first point and
        // releases at the last.
        bool press = true;
        if (gesture == QLatin1String("hover")) {
            press = false;
            // The cells jump across rows and out to the last cell, 255, and back, so consecutive
            // update regions lie far apart.
            for (int i : {0, 1, 2, 17, 18, 40, 41, 255, 254, 10, 11})
                points << cellCentre(i);
        } else if (gesture.contains(QLatin1String("pen")) || gesture == QLatin1String("ellipse")) {
            // A width of 4 makes the stroke's pixels extend beyond a one-pixel-wide line.
            if (gesture == QLatin1String("wide pen"))
                detailView(&w)->setDrawWidth(4);
            if (gesture == QLatin1String("ellipse"))
                detailView(&w)->setDrawTool(3);
            target = detailView(&w)->viewport();
            const QPoint origin = detailView(&w)->mapFromScene(QPointF(0, 0));
            // Points are in 15-pixel steps from the detail view's scene origin, with (7,7) added
            // to land in the middle of a step. For example, {5,4} becomes origin plus (82,67).
            QList<QPoint> inCell{{1, 1}, {2, 1}, {5, 4}, {5, 9}, {11, 17}, {13, 19}, {3, 12}, {0, 0}};
            if (gesture == QLatin1String("pen redrawn"))
                inCell = {{8, 10}, {7, 9}, {3, 0}, {1, 1}};
            for (QPoint p : std::as_const(inCell))
                points << origin + p * 15 + QPoint(7, 7);
        } else if (gesture == QLatin1String("drag")) {
            // The offsets from cell 17's centre grow out to (70,40) and then come back, so the
            // dragged cell passes over ground it uncovered.
            for (QPoint d : {QPoint(0, 0), QPoint(5, 2), QPoint(20, 4), QPoint(40, 10),
                             QPoint(70, 40), QPoint(30, 80), QPoint(10, 20)})
                points << cellCentre(17) + d;
        } else {
            // The picture is placed and the eraser switched on. Settling first lets the picture be
            // shown before its origin is mapped to the view.
            scene(&w)->addEditImage(picture(), QPointF(10, 10));
            scene(&w)->eraserTool(true, 2, 4);
            settle();
            const QPoint origin = view->mapFromScene(QPointF(10, 10));
            for (QPoint d : {QPoint(10, 10), QPoint(14, 12), QPoint(30, 20), QPoint(60, 70),
                             QPoint(20, 100), QPoint(90, 30)})
                points << origin + d;
        }

        // After the press, the loop's first move goes to the same point, a move with no travel
        // that must also repaint correctly.
        if (press)
            QTest::mousePress(target, Qt::LeftButton, {}, points.first());
        else
            QTest::mouseMove(target, points.first());
        for (const QPoint &p : std::as_const(points)) {
            QTest::mouseMove(target, p);
            settle();
            // Compared after every move, not only at the end, so a stale region left by any
            // intermediate step is caught.
            QCOMPARE(firstDifference(onScreen(&w), repainted(&w), w.mask()), QString());
        }
        if (press) {
            // The release can finish the stroke, so the window is compared once more after it.
            QTest::mouseRelease(target, Qt::LeftButton, {}, points.last());
            settle();
            QCOMPARE(firstDifference(onScreen(&w), repainted(&w), w.mask()), QString());
        }
    }

    // The set view keeps the picture as it was last shown; every change of
    // the picture's pixels must show at once, not the kept one.
    void shownPictureFollowsItsChanges_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected"); // "before", "inverse", "white" or "black"
        QTest::newRow("inverted") << QStringList{"invert"} << QStringLiteral("inverse");
        QTest::newRow("inverted, undone") << QStringList{"invert", "undo"} << QStringLiteral("before");
        QTest::newRow("inverted, undone, redone")
            << QStringList{"invert", "undo", "redo"} << QStringLiteral("inverse");
        QTest::newRow("brush stroke committed") << QStringList{"brush"} << QStringLiteral("white");
        QTest::newRow("brush stroke undone") << QStringList{"brush", "undo"} << QStringLiteral("before");
        QTest::newRow("colour picked and replaced") << QStringList{"pick"} << QStringLiteral("black");
    }

    void shownPictureFollowsItsChanges()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QGraphicsView *view = setView(&w);
        MyScene *s = scene(&w);
        s->addEditImage(picture(), QPointF(10, 10));
        settle();
        // The sample lies 30,40 from where the picture was placed; at is its viewport pixel.
        const QPointF sample(40, 50);
        const QPoint at = view->mapFromScene(sample);
        // Reads the grabbed window pixel under the sample, i.e. what was painted, not the image
        // data.
        auto shown = [&] { return QColor(onScreen(&w).pixel(view->viewport()->mapTo(&w, at))); };
        const QColor before = shown();
        // The expected white and black must differ from the start, or those rows could not tell a
        // change from none.
        QVERIFY(before != Qt::white && before != Qt::black);

        for (const QString &step : std::as_const(steps)) {
            if (step == QLatin1String("invert")) {
                s->reverseColor();
            } else if (step == QLatin1String("undo")) {
                s->undoImage();
            } else if (step == QLatin1String("redo")) {
                s->redoImage();
            } else if (step == QLatin1String("brush")) {
                // Strokes from 8 pixels left to 8 pixels right through the sample, settling
                // between moves. The eraser is switched off after the release so that later steps
                // do not paint.
                s->eraserTool(true, 2, 4);
                QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at - QPoint(8, 0));
                QTest::mouseMove(view->viewport(), at);
                settle();
                QTest::mouseMove(view->viewport(), at + QPoint(8, 0));
                settle();
                QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at + QPoint(8, 0));
                s->eraserTool(false, 2, 4);
            } else {
                s->eyedropperSwitch(true, 0);
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                s->eyedropperSwitch(false, 0);
            }
            settle();
        }
        // For inverse, each channel becomes 255 minus the shown one, e.g. (14, 250, 128) becomes
        // (241, 5, 127).
        const QColor want = expected == QLatin1String("before")    ? before
                            : expected == QLatin1String("inverse") ? QColor(255 - before.red(),
                                                                            255 - before.green(),
                                                                            255 - before.blue())
                            : expected == QLatin1String("white")   ? QColor(Qt::white)
                                                                   : QColor(Qt::black);
        // Grey is inverted before it is shown, so an inverted pixel may show
        // a step or two away from the inverse of what was shown.
        const int tolerance = expected == QLatin1String("inverse") ? 3 : 0;
        // Only the red channel is checked, within 3 for inverse and exactly otherwise. The failure
        // message names both colours.
        QVERIFY2(qAbs(shown().red() - want.red()) <= tolerance,
                 qPrintable(shown().name() + QStringLiteral(" instead of ") + want.name()));
        // Besides the sample, the whole window must still equal its full repaint.
        QCOMPARE(firstDifference(onScreen(&w), repainted(&w), w.mask()), QString());
    }

    // Whatever the status bar shows beside it, the read-out looks exactly as
    // a rich-text label of its text looks as a permanent widget of that bar,
    // through texts of other widths and back: the bar as a whole is compared
    // with the one where such a label stands in for the hidden read-out.
    void readOutShowsWhatALabelShowsThere_data()
    {
        // The message is empty, the set view's status tip, or that tip three times over to
        // overflow the bar.
        QTest::addColumn<QString>("message");
        QTest::newRow("no message") << QString();
        QTest::newRow("the set view's tip") << QStringLiteral("tip");
        QTest::newRow("a message longer than the bar") << QStringLiteral("long");
    }
    void readOutShowsWhatALabelShowsThere()
    {
        QFETCH(QString, message);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Waits for a non-empty mask, since every comparison is limited to it.
        QTRY_VERIFY(!w.mask().isEmpty());
        auto *bar = part<QStatusBar>(&w, "statusBar");
        // The bar's first QLabel child is taken as the read-out.
        QLabel *readOut = bar->findChild<QLabel *>();
        QVERIFY(readOut);
        const QString tip = setView(&w)->statusTip();
        QVERIFY(!tip.isEmpty());
        // Cleared first so that the empty row really has no message.
        bar->clearMessage();
        if (message == QLatin1String("tip"))
            bar->showMessage(tip);
        else if (message == QLatin1String("long"))
            bar->showMessage(tip + tip + tip);
        // The bar's rectangle in window coordinates. The mask is shifted into bar-local
        // coordinates so that it lines up with the cropped images.
        const QRect area(bar->mapTo(&w, QPoint()), bar->size());
        const QRegion shown = w.mask().translated(-area.topLeft());

        // The indices include a repeat, -1 and 255, so the read-out text changes width and returns
        // to earlier widths.
        for (int index : {5, 9, 10, 171, 255, 3, -1, 12, 5, 11}) {
            emit scene(&w)->showMcmcharId(index);
            settle();
            const QRect readOutAt = readOut->geometry();
            const QImage live = onScreen(&w).copy(area);

            // The read-out is hidden and a label stands in its place as a permanent widget with
            // stretch 0. Its geometry must match the read-out's. The bar is grabbed as the
            // expected image, then the label is removed and the read-out shown again.
            readOut->hide();
            QLabel look;
            look.setTextFormat(Qt::RichText);
            // A label that has shown a text, as the read-out has: one that
            // never had any is measured as no text label at all.
            look.setText(QStringLiteral("0"));
            look.setText(readOut->text());
            bar->addPermanentWidget(&look, 0);
            settle();
            QVERIFY2(look.geometry() == readOutAt,
                     qPrintable(QStringLiteral("at %1: the label stands at %2,%3 %4x%5")
                                    .arg(index)
                                    .arg(look.x())
                                    .arg(look.y())
                                    .arg(look.width())
                                    .arg(look.height())));
            // Swapping the widgets must not have dropped or added the message, so both images
            // carry the same message state.
            QCOMPARE(bar->currentMessage().isEmpty(), message.isEmpty());
            const QImage expected = onScreen(&w).copy(area);
            bar->removeWidget(&look);
            readOut->show();

            // firstDifference is called a second time only to build the failure message.
            QVERIFY2(firstDifference(live, expected, shown).isEmpty(),
                     qPrintable(QStringLiteral("at %1: ").arg(index)
                                + firstDifference(live, expected, shown)));
        }
    }
};

// Expands to a main function that creates the application and runs every private slot as a test.
QTEST_MAIN(tst_MainWindowRepaint)
#include "tst_mainwindow_repaint.moc"
