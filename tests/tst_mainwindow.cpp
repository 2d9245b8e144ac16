/*
 * Tests MainWindow through the Fixture helpers, which reach the window's scene, detail view, set
 * view, cells, pages, snapshots and settings. initTestCase points the settings at a temporary
 * directory and prepares the application once, and init clears those settings so each test starts
 * from defaults. The tests cover the start state and the tool panel, how the detail view follows
 * selection and page changes, and the picture dialog opened by the scene. They also check
 * snapshots and reloads across both pages of 256 cells, and what the detail view draws. A custom
 * message handler collects debug output for a single test.
 */
#include "editimagedialog.h"
#include "inputtextdialog.h"
#include "mainwindowfixture.h"
#include "startup.h"
#include "viewshot.h"

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

using namespace Fixture;

namespace {

// Points at a test's list only while that test runs; the rest of the time it is null and captured
// output is dropped.
QStringList *capturedDebug = nullptr;

// Keeps only debug messages, and only while a list is set. Every message, of any type, stops here
// and is not passed to the previous handler.
void captureDebug(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (capturedDebug && type == QtDebugMsg)
        capturedDebug->append(msg);
}

} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the settings path set in initTestCase stays valid for
    // every test.
    QTemporaryDir settingsDir;

    static void clearSettings() { Fixture::settings().clear(); }

    // A pen stroke through pixels of the detail view's cell.
    static void stroke(MainWindow *w, const QList<QPoint> &pixels)
    {
        MyGraphicsView *view = detailView(w);
        auto at = [view](QPoint p) {
            return view->mapFromScene(view->currentChar()->mapToScene(QPointF(p) + QPointF(0.5, 0.5)));
        };
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at(pixels.first()));
        for (const QPoint p : pixels)
            QTest::mouseMove(view->viewport(), at(p));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at(pixels.last()));
    }
    // Counts the cell pixels equal to value over its whole Width by Height grid.
    static int countPixels(const McmChar *cell, int value)
    {
        int n = 0;
        for (int y = 0; y < McmChar::Height; ++y)
            for (int x = 0; x < McmChar::Width; ++x)
                n += cell->pixel(x, y) == value;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir.isValid());
        Fixture::isolateSettings(settingsDir);
        Startup::prepareApplication(*qApp);
    }

    void init() { clearSettings(); }

    // One page of 256 cells is on the scene. Cell id 0 is the only selection and is shown in the
    // detail view at scale 15, while the set view draws at scale 2.
    void startState()
    {
        MainWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("ZR5310字库编辑工具"));
        const QString title = part<QLabel>(&w, "labelTitle")->text();
        // The title must end with the 11-character suffix and have something before it.
        QVERIFY2(title.endsWith(QStringLiteral(" 2016-08-12")) && title.size() > 11, qPrintable(title));
        // The about page holds the whole help text.
        const QString help = Startup::resourceText(QStringLiteral(":/aboutProgram.txt"));
        QVERIFY(help.contains(QStringLiteral("本程序是为ZR5310芯片开发的字库编辑工具")));
        QCOMPARE(part<QTextEdit>(&w, "textEditAboutProgram")->toPlainText().simplified(),
                 help.simplified());
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("lineEditMcmPath"))->text(), QString());
        QVERIFY(!w.isModified());

        QCOMPARE(scene(&w)->items().size(), 256);
        const QList<QGraphicsItem *> selected = scene(&w)->selectedItems();
        QCOMPARE(selected.size(), 1);
        auto *first = static_cast<McmChar *>(selected.first());
        QCOMPARE(first->id(), 0);
        QCOMPARE(detailView(&w)->currentChar(), first);
        QCOMPARE(detailView(&w)->transform(), QTransform::fromScale(15, 15));
        QCOMPARE(w.findChild<QSpinBox *>(QStringLiteral("spinBoxDetailScale"))->value(), 15);

        QCOMPARE(setView(&w)->transform(), QTransform::fromScale(2, 2));
        QCOMPARE(setView(&w)->geometry(), QRect(0, 0, 400, 592));
        auto *originSize = w.findChild<QPushButton *>(QStringLiteral("pushButtonOriginSize"));
        QVERIFY(originSize->isChecked());
        QCOMPARE(originSize->text(), QStringLiteral("2倍"));
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("pushButtonPage"))->text(),
                 QStringLiteral("Page1"));

        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("pushButtonUndo"))->isEnabled());
        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("pushButtonRedo"))->isEnabled());
        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("pushButtonResetChar"))->isEnabled());
        QCOMPARE(w.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->currentIndex(), 0);
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("pushButtonSaveCharset"))->menu());
        auto *pictureDialog = w.findChild<EditImageDialog *>();
        QVERIFY(pictureDialog);
        QCOMPARE(pictureDialog->parent(), &w);
        QVERIFY(!pictureDialog->isVisible());

        // All 512 cells exist in their initial state, so both pages start alike.
        const CharSet cs = snapshot(&w);
        for (int i = 0; i < McmChar::ByteCount; ++i)
            QCOMPARE(cs.byte(511, i), first->byte(i));
    }

    // The stored path points at a file that does not exist. The window still shows the path and
    // stays unmodified.
    void storedPathIsShown()
    {
        const QString path = settingsDir.filePath(QStringLiteral("missing/font.mcm"));
        Fixture::settings().setValue(QStringLiteral("McmFilePath"), path);
        MainWindow w;
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("lineEditMcmPath"))->text(), path);
        QVERIFY(!w.isModified());
    }

    void toolPanelStartsAtDetailDefaults()
    {
        MainWindow w;
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("pushButtonPen"))->isChecked());
        QCOMPARE(w.findChild<QSpinBox *>(QStringLiteral("spinBoxDrawWidth"))->value(), 1);
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("comboBoxDrawColor"))->currentIndex(), 0);
        auto *corner = w.findChild<QSpinBox *>(QStringLiteral("spinBoxRoundCorner"));
        QCOMPARE(corner->value(), 2);
        QVERIFY(!corner->isEnabled());
        QVERIFY(!w.findChild<QCheckBox *>(QStringLiteral("checkBoxIsFill"))->isChecked());
        QVERIFY(w.findChild<QCheckBox *>(QStringLiteral("checkBoxDetailGrid"))->isChecked());

        // The detail view draws with what the panel shows: pen, one pixel, black.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Assumes the new cell has no pixel of value 0, so one click with the default pen changes
        // exactly one pixel and marks the window modified.
        McmChar *cell = detailView(&w)->currentChar();
        stroke(&w, {QPoint(5, 8)});
        QCOMPARE(cell->pixel(5, 8), 0);
        QCOMPARE(countPixels(cell, 0), 1);
        QVERIFY(w.isModified());

        // Changes on the panel reach the view.
        w.findChild<QComboBox *>(QStringLiteral("comboBoxDrawColor"))->setCurrentIndex(2);
        w.findChild<QSpinBox *>(QStringLiteral("spinBoxDrawWidth"))->setValue(3);
        stroke(&w, {QPoint(2, 2)});
        QCOMPARE(cell->pixel(2, 2), 2);
        QVERIFY(countPixels(cell, 2) > 1);
    }

    // Each of the three icons is 12 by 12, with a black one-pixel border around a fill of black,
    // mid grey (127) or white.
    void colourSwatches()
    {
        MainWindow w;
        auto *combo = w.findChild<QComboBox *>(QStringLiteral("comboBoxDrawColor"));
        QCOMPARE(combo->count(), 3);
        const QStringList names{QStringLiteral("黑色"), QStringLiteral("灰色"),
                                QStringLiteral("白色")};
        const QList<QRgb> fills{qRgb(0, 0, 0), qRgb(127, 127, 127), qRgb(255, 255, 255)};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(combo->itemText(i), names.at(i));
            const QImage swatch = combo->itemIcon(i).pixmap(12, 12).toImage();
            QCOMPARE(swatch.size(), QSize(12, 12));
            for (int y = 0; y < 12; ++y) {
                for (int x = 0; x < 12; ++x) {
                    const bool border = x == 0 || y == 0 || x == 11 || y == 11;
                    QCOMPARE(swatch.pixel(x, y), border ? qRgb(0, 0, 0) : fills.at(i));
                }
            }
        }
    }

    // Each row selects the same cells in a different order; in every order the detail view must
    // end on cell 5.
    void detailFollowsSelection_data()
    {
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("17 then 5") << QList<int>{17, 5};
        QTest::newRow("5 then 17") << QList<int>{5, 17};
        QTest::newRow("200, 5, 17") << QList<int>{200, 5, 17};
    }
    // Clearing the selection does not change the detail view: it keeps cell 0 at first and cell 5
    // at the end. With several cells selected, it shows the smallest index whatever the order they
    // were selected in.
    void detailFollowsSelection()
    {
        QFETCH(QList<int>, order);
        MainWindow w;
        scene(&w)->clearSelection();
        QCOMPARE(detailView(&w)->currentChar(), cellAt(&w, 0));
        for (int index : order)
            cellAt(&w, index)->setSelected(true);
        QCOMPARE(detailView(&w)->currentChar(), cellAt(&w, 5));
        scene(&w)->clearSelection();
        QCOMPARE(detailView(&w)->currentChar(), cellAt(&w, 5));
    }

    // On a page with nothing selected, the detail view shows the cell created first, id 256. It
    // keeps doing so after that cell is moved to index 7 and the page is left and shown again.
    void pageWithoutSelectionShowsFirstCreatedCell()
    {
        MainWindow w;
        QVERIFY(showPage(&w, 1));
        McmChar *firstCreated = cellAt(&w, 0);
        QCOMPARE(firstCreated->id(), 256);
        QCOMPARE(detailView(&w)->currentChar(), firstCreated);

        // Move the first-created cell elsewhere on its page.
        McmChar *other = cellAt(&w, 7);
        firstCreated->setIndex(7);
        firstCreated->updatePos();
        other->setIndex(0);
        other->updatePos();

        QVERIFY(showPage(&w, 0));
        QCOMPARE(detailView(&w)->currentChar()->id(), 0);
        QVERIFY(showPage(&w, 1));
        QCOMPARE(scene(&w)->items().size(), 256);
        QCOMPARE(detailView(&w)->currentChar(), firstCreated);
        QCOMPARE(firstCreated->index(), 7);
    }

    // With cells 9, 3 and 40 selected on page 1, coming back to that page shows cell 3, while page
    // 0 shows id 0 with one cell selected.
    void pageWithSelectionShowsSmallestSelected()
    {
        MainWindow w;
        QVERIFY(showPage(&w, 1));
        cellAt(&w, 9)->setSelected(true);
        cellAt(&w, 3)->setSelected(true);
        cellAt(&w, 40)->setSelected(true);
        McmChar *three = cellAt(&w, 3);

        QVERIFY(showPage(&w, 0));
        QCOMPARE(detailView(&w)->currentChar()->id(), 0);
        QCOMPARE(scene(&w)->selectedItems().size(), 1);

        QVERIFY(showPage(&w, 1));
        QCOMPARE(detailView(&w)->currentChar(), three);
        // The page's cells kept their selection while it was not shown.
        QCOMPARE(scene(&w)->selectedItems().size(), 3);
    }

    // Only the rounded rectangle tool enables the corner radius. Clicking it twice leaves it
    // checked and the radius enabled.
    void roundCornerFollowsTool_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("rounded rectangle") << QStringList{"pushButtonRoundRect"} << true;
        QTest::newRow("rounded then pen") << QStringList{"pushButtonRoundRect", "pushButtonPen"}
                                          << false;
        QTest::newRow("rounded then ellipse")
                << QStringList{"pushButtonRoundRect", "pushButtonEllipse"} << false;
        QTest::newRow("rounded twice")
                << QStringList{"pushButtonRoundRect", "pushButtonRoundRect"} << true;
        QTest::newRow("line") << QStringList{"pushButtonLine"} << false;
    }
    void roundCornerFollowsTool()
    {
        QFETCH(QStringList, clicks);
        QFETCH(bool, enabled);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const QString &name : std::as_const(clicks)) {
            auto *button = w.findChild<QPushButton *>(name);
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(button->isChecked());
        }
        QCOMPARE(w.findChild<QSpinBox *>(QStringLiteral("spinBoxRoundCorner"))->isEnabled(),
                 enabled);
    }

    // The scene's editImage signal alone shows and hides the window's picture dialog.
    void sceneShowsAndHidesThePictureDialog()
    {
        MainWindow w;
        auto *pictureDialog = w.findChild<EditImageDialog *>();
        auto *pageScene = qobject_cast<MyScene *>(scene(&w));
        QVERIFY(pageScene);
        emit pageScene->editImage(true, QPoint(20, 30));
        QVERIFY(pictureDialog->isVisible());
        emit pageScene->editImage(false, QPoint());
        QVERIFY(!pictureDialog->isVisible());
    }

    // Equal snapshots taken twice show that snapshot() has no side effects. Edits on both pages
    // then change the result.
    void snapshotCoversBothPagesByCharacterId()
    {
        MainWindow w;
        const CharSet before = snapshot(&w);
        QCOMPARE(snapshot(&w), before);

        McmChar *onPage0 = cellAt(&w, 1);
        onPage0->clear(2);
        QVERIFY(showPage(&w, 1));
        McmChar *a = cellAt(&w, 0);
        McmChar *b = cellAt(&w, 1);
        b->clear(0);
        const CharSet edited = snapshot(&w);
        QVERIFY(edited != before);

        // Exchange the two cells' places, then go back: position 1 shows the
        // black character again, now held by the other cell object.
        a->setIndex(1);
        b->setIndex(0);
        // populateScene is invoked by name. Each cell is filled from the snapshot entry for its
        // current place, so a, now at place 1, gets the cell cleared to 0, and b, now at place 0,
        // gets entry 256.
        QVERIFY(QMetaObject::invokeMethod(&w, "populateScene", Q_ARG(CharSet, edited)));
        QCOMPARE(a->byte(0), 0);
        QCOMPARE(b->byte(0), edited.byte(256, 0));
        // Reloading the first snapshot restores every cell, including the one edited on page 0.
        QVERIFY(QMetaObject::invokeMethod(&w, "populateScene", Q_ARG(CharSet, before)));
        QCOMPARE(snapshot(&w), before);
        QCOMPARE(onPage0->byte(0), before.byte(1, 0));
    }

    // The detail view draws its own frame only: neither the page's selection
    // outline nor the text preview's frames reach it.
    void detailViewShowsOnlyItsOwnFrame()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The grid starts on; this click turns it off, so grid lines add no colour to the captured
        // image.
        QTest::mouseClick(part<QCheckBox>(&w, "checkBoxDetailGrid"), Qt::LeftButton);
        // At 10x the view shows three scene pixels around its cell.
        part<QSpinBox>(&w, "spinBoxDetailScale")->setValue(10);
        // Cells 17 and 18 are both selected, and the view shows 17, the smaller one.
        scene(&w)->clearSelection();
        cellAt(&w, 17)->setSelected(true);
        cellAt(&w, 18)->setSelected(true);
        MyGraphicsView *view = detailView(&w);
        QCOMPARE(view->currentChar(), cellAt(&w, 17));
        const QColor blue(0, 122, 255);
        const QColor red(255, 58, 47);

        QImage shot = view->viewport()->grab().toImage();
        // Cell 17 is (12, 18) to (24, 36); cell 18 lies right of it.
        QVERIFY(shot.rect().contains(view->mapFromScene(QPointF(25.5, 36))));
        // Blue appears on the shown cell's own top edge, but not over cell 18 or at its lower
        // corner, where the page's selection outline would fall.
        QVERIFY(showsColour(shot, *view, QPointF(18, 18), blue));
        QVERIFY(!showsColour(shot, *view, QPointF(25.5, 18), blue));
        QVERIFY(!showsColour(shot, *view, QPointF(25.5, 36), blue));

        // Triggers the Add menu's second action and sends text from the text dialog. The text
        // preview's red frames must not show at the neighbour's points or on the cell's own edge.
        part<QPushButton>(&w, "pushButtonAdd")->menu()->actions().value(1)->trigger();
        emit w.findChild<InputTextDialog *>()->inputTextChanged(QStringLiteral("AB"));
        shot = view->viewport()->grab().toImage();
        QVERIFY(!showsColour(shot, *view, QPointF(25.5, 18), red));
        QVERIFY(!showsColour(shot, *view, QPointF(25.5, 36), red));
        QVERIFY(!showsColour(shot, *view, QPointF(18, 18), red));
    }

    // Selections are made on both pages, then the window is destroyed while debug output is
    // captured. Clearing the list just before the destruction means only messages sent during it
    // are judged.
    void destroyingWithSelectionLeavesTheFormAlone()
    {
        QStringList lines;
        capturedDebug = &lines;
        const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
        {
            auto w = std::make_unique<MainWindow>();
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            QVERIFY(showPage(w.get(), 1));
            cellAt(w.get(), 30)->setSelected(true);
            QVERIFY(showPage(w.get(), 0));
            for (int index : {4, 9, 100})
                cellAt(w.get(), index)->setSelected(true);
            lines.clear();
            w.reset();
        }
        // The previous handler is restored and the pointer reset before the check, so a failed
        // check never leaves capture switched on.
        qInstallMessageHandler(previous);
        capturedDebug = nullptr;
        QVERIFY2(lines.filter(QStringLiteral("CENTERITEM")).isEmpty(), qPrintable(lines.join('\n')));
    }

    void cjkFontsAreMapped()
    {
        // QFontInfo reports the family actually resolved for each requested name; both must
        // resolve to a WenQuanYi family.
        for (const QString &family : {QStringLiteral("宋体"), QStringLiteral("微软雅黑")}) {
            const QString shown = QFontInfo(QFont(family)).family();
            QVERIFY2(shown.startsWith(QStringLiteral("WenQuanYi")), qPrintable(shown));
        }
    }
};

// QTEST_MAIN builds the application and runs each private slot, calling init() before each test
// function and data row.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
