#include "inputtextdialog.h"
#include "mainwindow.h"
#include "mcmchar.h"
#include "mygraphicsview.h"
#include "pagescene.h"
#include "startup.h"
#include "viewshot.h"

#include <QtTest>

#include <QGraphicsView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>

// Adding text from the main window: the add menu entry, the text dialog's
// place, and the history step that Save records.
class tst_MainWindowText : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir settingsDir;

    static QAction *textEntry(MainWindow *w)
    {
        QMenu *menu = w->findChild<QPushButton *>(QStringLiteral("pushButtonAdd"))->menu();
        if (!menu)
            return nullptr;
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions)
            if (action->text() == QStringLiteral("文本"))
                return action;
        return nullptr;
    }
    static InputTextDialog *dialog(MainWindow *w) { return w->findChild<InputTextDialog *>(); }
    static QPoint detailCorner(MainWindow *w)
    {
        return w->findChild<MyGraphicsView *>(QStringLiteral("graphicsViewDetail"))
            ->mapToGlobal(QPoint(0, 0));
    }
    static McmChar *cellAt(MainWindow *w, int index)
    {
        auto *view = w->findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
        const QList<QGraphicsItem *> items = view->scene()->items();
        for (QGraphicsItem *item : items)
            if (static_cast<McmChar *>(item)->index() == index)
                return static_cast<McmChar *>(item);
        return nullptr;
    }
    static void click(InputTextDialog *d, const char *button)
    {
        QTest::mouseClick(d->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    // What the screen shows of the character-set view. The window's backing
    // store changes only through paint events, so a change the view was not
    // told to repaint is not in it.
    static QImage shownPage(MainWindow *w)
    {
        QWidget *viewport = w->findChild<QGraphicsView *>(QStringLiteral("graphicsView"))->viewport();
        const QPoint at = viewport->mapTo(w, QPoint(0, 0));
        return w->screen()
            ->grabWindow(w->winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage();
    }
    // The preview's red frame on all four sides of the cell at that index.
    static bool framedOnScreen(MainWindow *w, int index)
    {
        const QImage shot = shownPage(w);
        auto *view = w->findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
        const QPointF corner(index % 16 * 12, index / 16 * 18);
        auto redNear = [&](QPointF scenePoint) {
            return showsColour(shot, *view, scenePoint, QColor(255, 58, 47));
        };
        return redNear(corner + QPointF(6, 0)) && redNear(corner + QPointF(6, 18))
            && redNear(corner + QPointF(0, 9)) && redNear(corner + QPointF(12, 9));
    }

    // Waits until the viewport has gone 200 ms without a paint event, so that
    // the repaints of showing the window are over.
    static void settle(QWidget *viewport)
    {
        struct PaintCount : QObject
        {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == QEvent::Paint;
                return false;
            }
        } paints;
        viewport->installEventFilter(&paints);
        for (int round = 0; round < 25; ++round) {
            const int before = paints.count;
            QTest::qWait(200);
            if (paints.count == before)
                break;
        }
        viewport->removeEventFilter(&paints);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(settingsDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        Startup::prepareApplication(*qApp);
    }

    void init() { QSettings(QStringLiteral("Velquor"), QStringLiteral("Fontwright")).clear(); }

    void entryShowsDialogAtDetailView()
    {
        MainWindow w;
        w.move(40, 30);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        InputTextDialog *d = dialog(&w);
        QVERIFY(d);
        QCOMPARE(d->parent(), &w);
        QVERIFY(!d->isVisible());
        QVERIFY(textEntry(&w));

        textEntry(&w)->trigger();
        QVERIFY(d->isVisible());
        QCOMPARE(d->pos(), detailCorner(&w));

        // While it is open the entry leaves it where the user put it.
        QTest::keyClicks(d->findChild<QTextEdit *>(), QStringLiteral("AB"));
        d->move(d->pos() + QPoint(70, 50));
        const QPoint dragged = d->pos();
        textEntry(&w)->trigger();
        QCOMPARE(d->pos(), dragged);
        QCOMPARE(d->findChild<QTextEdit *>()->toPlainText(), QStringLiteral("AB"));

        // Hidden and opened again, it is back at the view, also after the window moved.
        QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        w.move(120, 90);
        textEntry(&w)->trigger();
        QCOMPARE(d->pos(), detailCorner(&w));
        QCOMPARE(d->findChild<QTextEdit *>()->toPlainText(), QStringLiteral("AB"));
    }

    void saveRecordsOneStep_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("save");
        QTest::newRow("save") << "pushButtonSave" << true;
        QTest::newRow("delete") << "pushButtonDelete" << false;
    }
    void saveRecordsOneStep()
    {
        QFETCH(QString, button);
        QFETCH(bool, save);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *undo = w.findChild<QPushButton *>(QStringLiteral("pushButtonUndo"));
        QVERIFY(!undo->isEnabled());
        QAction *entry = textEntry(&w);
        QVERIFY(entry);

        entry->trigger();
        InputTextDialog *d = dialog(&w);
        QTest::keyClicks(d->findChild<QTextEdit *>(), QStringLiteral("AB"));
        QVERIFY(!hasWhite(cellAt(&w, 0)));
        click(d, qPrintable(button));
        QVERIFY(!d->isVisible());

        QCOMPARE(hasWhite(cellAt(&w, 0)), save);
        QCOMPARE(hasWhite(cellAt(&w, 1)), save);
        QCOMPARE(undo->isEnabled(), save);
        QCOMPARE(w.isModified(), save);
        if (!save)
            return;
        // One step takes back the whole text.
        QTest::mouseClick(undo, Qt::LeftButton);
        QVERIFY(!hasWhite(cellAt(&w, 0)));
        QVERIFY(!hasWhite(cellAt(&w, 1)));
        QVERIFY(!undo->isEnabled());
    }

    // The preview on the screen follows typing, the start switch and the
    // selection without anything else repainting the page.
    void previewRepaintsOnScreen()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        textEntry(&w)->trigger();
        InputTextDialog *d = dialog(&w);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        auto *edit = d->findChild<QTextEdit *>();
        auto *view = w.findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
        settle(view->viewport());

        QTest::keyClicks(edit, QStringLiteral("A"));
        QTRY_VERIFY(framedOnScreen(&w, 0));
        QTest::keyClicks(edit, QStringLiteral("B"));
        QTRY_VERIFY(framedOnScreen(&w, 1));

        // A selection change repaints the cells it changes; the preview's
        // second cell on either side relies on the preview's own repaint.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(QPointF(66, 45)));
        QCOMPARE(cellAt(&w, 37)->isSelected(), true);
        QTRY_VERIFY(framedOnScreen(&w, 38));
        QVERIFY(!framedOnScreen(&w, 1));

        QTest::mouseClick(d->findChild<QRadioButton *>(QStringLiteral("radioButtonZero")),
                          Qt::LeftButton);
        QTRY_VERIFY(framedOnScreen(&w, 1));
        QVERIFY(!framedOnScreen(&w, 38));
    }
};

QTEST_MAIN(tst_MainWindowText)
#include "tst_mainwindow_text.moc"
