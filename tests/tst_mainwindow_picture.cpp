#include "editimagedialog.h"
#include "fifopartner.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "mcmchar.h"
#include "myscene.h"
#include "startup.h"
#include "testdata.h"

#include <QtTest>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>

#include <functional>

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

// Adding a picture from the main window: the add menu, the file dialog and
// the hand-over to the scene and the picture dialog.
class tst_MainWindowPicture : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir settingsDir;
    QTemporaryDir files;
    QString picture;
    QString notAPicture;

    struct Answer
    {
        bool seen = false;
        QString title;
        QStringList filters;
        QString startDir;
        QString startFile;
    };

    static QAction *pictureEntry(MainWindow *w)
    {
        QMenu *menu = w->findChild<QPushButton *>(QStringLiteral("pushButtonAdd"))->menu();
        return menu ? menu->actions().value(0) : nullptr;
    }
    static MyScene *scene(MainWindow *w)
    {
        auto *view = w->findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
        return qobject_cast<MyScene *>(view->scene());
    }
    static CharSet snapshot(MainWindow *w)
    {
        CharSet cs;
        QMetaObject::invokeMethod(w, "charset", Q_RETURN_ARG(CharSet, cs));
        return cs;
    }
    // The cell shown at a place of the page, by its place's index.
    static McmChar *cellAt(MainWindow *w, int index)
    {
        const QPointF centre((index % 16) * 12 + 6, (index / 16) * 18 + 9);
        return static_cast<McmChar *>(scene(w)->itemAt(centre, QTransform()));
    }

    // Triggers "图片" and answers its file dialog: with a file, or cancels
    // when fileName is empty. Records what the dialog showed.
    static Answer pickPicture(MainWindow *w, const QString &fileName)
    {
        Answer answer;
        QTimer timer;
        timer.setInterval(10);
        connect(&timer, &QTimer::timeout, &timer, [&] {
            // Answer only from inside the dialog's own event loop (showing it may
            // process events), and again on the next tick while it stays open.
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || QThread::currentThread()->loopLevel() == 0)
                return;
            if (!answer.seen) {
                answer.seen = true;
                answer.title = dialog->windowTitle();
                answer.filters = dialog->nameFilters();
                answer.startDir = dialog->directory().absolutePath();
                answer.startFile = dialog->selectedFiles().value(0);
            }
            if (fileName.isEmpty()) {
                dialog->reject();
            } else {
                // Typed as a user would: selectFile() leaves a focused name field alone.
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(fileName);
                static_cast<QDialog *>(dialog)->accept();
            }
        });
        timer.start();
        pictureEntry(w)->trigger();
        return answer;
    }

    template<class T>
    static T *dialogPart(MainWindow *w, const char *name)
    {
        return w->findChild<EditImageDialog *>()->findChild<T *>(QString::fromLatin1(name));
    }
    static void clickDialog(MainWindow *w, const char *name)
    {
        auto *button = dialogPart<QAbstractButton>(w, name);
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // A point of the page through the character-set view, as the pointer gives it.
    static QPoint onPage(MainWindow *w, QPointF scenePos)
    {
        auto *view = w->findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
        return view->mapFromScene(scenePos);
    }
    static QWidget *pageViewport(MainWindow *w)
    {
        return w->findChild<QGraphicsView *>(QStringLiteral("graphicsView"))->viewport();
    }
    // A file dropped on the set view, as a drag from the desktop brings it.
    static void dropOnPage(MainWindow *w, const QString &path, QPointF at)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint p = onPage(w, at);
        QDragEnterEvent enter(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pageViewport(w), &enter);
        QDragMoveEvent move(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pageViewport(w), &move);
        QDropEvent drop(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pageViewport(w), &drop);
    }
    static void checkDialogHistory(MainWindow *w, bool undo, bool redo)
    {
        QCOMPARE(dialogPart<QPushButton>(w, "pushButtonUndo")->isEnabled(), undo);
        QCOMPARE(dialogPart<QPushButton>(w, "pushButtonRedo")->isEnabled(), redo);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(settingsDir.isValid());
        QVERIFY(files.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        Startup::prepareApplication(*qApp);

        // 12 x 18 pixels: black, with its right half white.
        QImage image(12, 18, QImage::Format_ARGB32);
        image.fill(Qt::black);
        for (int x = 6; x < 12; ++x)
            for (int y = 0; y < 18; ++y)
                image.setPixel(x, y, qRgb(255, 255, 255));
        picture = files.filePath(QStringLiteral("glyph.png"));
        QVERIFY(image.save(picture));

        notAPicture = files.filePath(QStringLiteral("notes.png"));
        QFile text(notAPicture);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture\n");
    }

    void init() { QSettings(QStringLiteral("Velquor"), QStringLiteral("Fontwright")).clear(); }

    void addMenuHoldsPictureEntry()
    {
        MainWindow w;
        QAction *entry = pictureEntry(&w);
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("图片"));
        QVERIFY(entry->shortcut().isEmpty());
    }

    void fileDialogAndRememberedPath()
    {
        MainWindow w;
        auto *pictureDialog = w.findChild<EditImageDialog *>();
        QVERIFY(pictureDialog);

        Answer first = pickPicture(&w, QString());
        QVERIFY(first.seen);
        QCOMPARE(first.title, QStringLiteral("Pick a picture"));
        QCOMPARE(first.filters, QStringList{QStringLiteral("Picture file(*.bmp *jpg *png)")});
        QVERIFY(!pictureDialog->isVisible());

        // A file that does not load: the path is remembered, nothing is laid over the page.
        const CharSet before = snapshot(&w);
        QVERIFY(pickPicture(&w, notAPicture).seen);
        QVERIFY(!pictureDialog->isVisible());

        Answer next = pickPicture(&w, QString());
        QCOMPARE(next.startDir, files.path());
        QCOMPARE(next.startFile, notAPicture);

        // Cancelling keeps the remembered path.
        Answer afterCancel = pickPicture(&w, QString());
        QCOMPARE(afterCancel.startFile, notAPicture);
        QVERIFY(!pictureDialog->isVisible());

        QVERIFY(snapshot(&w) == before);
        QVERIFY(!w.isModified());
    }

    void pictureIsPlacedAndSavedIntoCells()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *pictureDialog = w.findChild<EditImageDialog *>();
        MyScene *pageScene = scene(&w);
        QSignalSpy shown(pageScene, &MyScene::editImage);

        McmChar *untouched = cellAt(&w, 2);
        const unsigned char untouchedPixel = untouched->pixel(0, 0);
        const CharSet before = snapshot(&w);
        auto *undo = w.findChild<QPushButton *>(QStringLiteral("pushButtonUndo"));
        QVERIFY(!undo->isEnabled());

        QVERIFY(pickPicture(&w, picture).seen);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toBool(), true);
        QVERIFY(pictureDialog->isVisible());
        QCOMPARE(pictureDialog->pos(), shown.at(0).at(1).toPoint());

        QSignalSpy announced(pageScene, &MyScene::charsetChangging);
        auto *save = pictureDialog->findChild<QPushButton *>(QStringLiteral("pushButtonOk"));
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(!pictureDialog->isVisible());
        QCOMPARE(announced.count(), 1);

        // The picture lies at (10, 10): cells 0, 1, 16 and 17 are rewritten.
        QCOMPARE(int(cellAt(&w, 0)->pixel(0, 0)), 1);   // outside the picture
        QCOMPARE(int(cellAt(&w, 0)->pixel(10, 10)), 0); // black half
        QCOMPARE(int(cellAt(&w, 1)->pixel(5, 10)), 2);  // white half
        QCOMPARE(int(cellAt(&w, 16)->pixel(11, 0)), 0);
        QCOMPARE(int(cellAt(&w, 17)->pixel(5, 0)), 2);
        QCOMPARE(int(cellAt(&w, 17)->pixel(0, 10)), 1); // below the picture
        QCOMPARE(untouched->pixel(0, 0), untouchedPixel);

        // The whole picture is one step of the set's history.
        QVERIFY(w.isModified());
        QVERIFY(undo->isEnabled());
        QTest::mouseClick(undo, Qt::LeftButton);
        QVERIFY(snapshot(&w) == before);
        QVERIFY(!undo->isEnabled());
    }

    // The dialog's history buttons step the picture, and follow what the
    // scene has left to step.
    void pictureDialogStepsThePicture()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(pickPicture(&w, picture).seen);
        checkDialogHistory(&w, false, false);

        clickDialog(&w, "checkBoxReverseColor");
        checkDialogHistory(&w, true, false);
        clickDialog(&w, "pushButtonUndo");
        checkDialogHistory(&w, false, true);
        clickDialog(&w, "pushButtonUndo");
        checkDialogHistory(&w, false, true);
        clickDialog(&w, "pushButtonRedo");
        checkDialogHistory(&w, true, false);
        clickDialog(&w, "pushButtonUndo");
        clickDialog(&w, "pushButtonRedo");

        // Inverted once: the left half white, the right half black.
        clickDialog(&w, "pushButtonOk");
        QCOMPARE(int(cellAt(&w, 0)->pixel(10, 10)), 2);
        QCOMPARE(int(cellAt(&w, 1)->pixel(5, 10)), 0);
    }

    // The eyedropper's pick shows on its swatch; the keep-ratio box holds
    // the picture's shape while its corner is dragged.
    void pictureDialogToolsReachTheScene_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("reaches"); // whether the picture covers scene (29, 15)
        // 12 x 18 at (10, 10), its corner dragged to (34, 37): 24 x 27 free, 18 x 27 kept.
        QTest::newRow("free") << false << true;
        QTest::newRow("ratio kept") << true << false;
    }
    void pictureDialogToolsReachTheScene()
    {
        QFETCH(bool, keep);
        QFETCH(bool, reaches);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(pickPicture(&w, picture).seen);

        auto *swatch = dialogPart<QPushButton>(&w, "pushButtonReplaceColor_3");
        clickDialog(&w, "pushButtonEyedropper_3"); // replaces into black
        QTest::mouseClick(pageViewport(&w), Qt::LeftButton, {}, onPage(&w, QPointF(19, 20)));
        QCOMPARE(swatch->styleSheet(), QStringLiteral("background: #FFFFFF;"));
        clickDialog(&w, "pushButtonHand");

        if (keep)
            clickDialog(&w, "checkBoxKeepRadio");
        QCOMPARE(dialogPart<QCheckBox>(&w, "checkBoxKeepRadio")->isChecked(), keep);
        QTest::mousePress(pageViewport(&w), Qt::LeftButton, {}, onPage(&w, QPointF(22, 28)));
        QTest::mouseMove(pageViewport(&w), onPage(&w, QPointF(30, 33)));
        QTest::mouseMove(pageViewport(&w), onPage(&w, QPointF(34, 37)));
        QTest::mouseRelease(pageViewport(&w), Qt::LeftButton, {}, onPage(&w, QPointF(34, 37)));
        clickDialog(&w, "pushButtonOk");
        // The pick made the whole picture black; the corner decides how far it reaches.
        QCOMPARE(int(cellAt(&w, 2)->pixel(3, 15)), 0);
        QCOMPARE(int(cellAt(&w, 2)->pixel(5, 15)), reaches ? 0 : 1);
        QCOMPARE(int(cellAt(&w, 33)->pixel(5, 0)), 0);
        QCOMPARE(int(cellAt(&w, 33)->pixel(5, 1)), 1);
    }

    // The picture dialog goes only with the placement: a close request from
    // the window manager is refused as Esc is, and the picture stays placed.
    void closeRequestLeavesThePlacement()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *pictureDialog = w.findChild<EditImageDialog *>();
        QVERIFY(pickPicture(&w, picture).seen);
        QVERIFY(QTest::qWaitForWindowExposed(pictureDialog));
        QVERIFY(pictureDialog->windowHandle());
        QVERIFY(!pictureDialog->windowHandle()->close());
        QTest::keyClick(pictureDialog, Qt::Key_Escape);
        QVERIFY(pictureDialog->isVisible());

        clickDialog(&w, "pushButtonOk");
        QVERIFY(!pictureDialog->isVisible());
        QCOMPARE(int(cellAt(&w, 0)->pixel(10, 10)), 0);
        QCOMPARE(int(cellAt(&w, 1)->pixel(5, 10)), 2);
    }

    // Whatever ends the placement besides the dialog's own buttons closes the
    // dialog, and its buttons then write nothing into the cells; what leaves
    // the placement on keeps the dialog, whose save still writes the picture.
    void dialogFollowsThePlacement_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("placing");
        QTest::newRow("an MCM file dropped") << QStringLiteral("drop set") << false;
        QTest::newRow("a file dropped that is no picture") << QStringLiteral("drop other") << true;
        QTest::newRow("a file loaded") << QStringLiteral("load") << true;
        QTest::newRow("text placement started") << QStringLiteral("text") << true;
    }
    void dialogFollowsThePlacement()
    {
        QFETCH(QString, action);
        QFETCH(bool, placing);
        const QString set = TestData::path(QStringLiteral("betaflight-clarity.mcm"));
        QVERIFY(QFile::exists(set));
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *pictureDialog = w.findChild<EditImageDialog *>();
        QVERIFY(pickPicture(&w, picture).seen);
        QVERIFY(pictureDialog->isVisible());
        // History for the picture, so that discarding would ask.
        clickDialog(&w, "checkBoxReverseColor");
        clickDialog(&w, "checkBoxReverseColor");

        if (action == QLatin1String("drop set")) {
            dropOnPage(&w, set, QPointF(100, 100));
        } else if (action == QLatin1String("drop other")) {
            dropOnPage(&w, notAPicture, QPointF(100, 100));
        } else if (action == QLatin1String("load")) {
            QMetaObject::invokeMethod(&w, "populateScene", Q_ARG(QString, set));
        } else {
            QMenu *menu = w.findChild<QPushButton *>(QStringLiteral("pushButtonAdd"))->menu();
            menu->actions().value(1)->trigger();
        }
        QCOMPARE(pictureDialog->isVisible(), placing);

        const CharSet before = snapshot(&w);
        const bool wasModified = w.isModified();
        QSignalSpy announced(scene(&w), &MyScene::charsetChangging);
        QStringList asked;
        QTimer answer;
        connect(&answer, &QTimer::timeout, &answer, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked << box->text();
                box->button(QMessageBox::No)->click();
            }
        });
        answer.start(10);
        for (const char *name : {"checkBoxReverseColor", "pushButtonUndo", "pushButtonCancel",
                                 "pushButtonOk"})
            dialogPart<QAbstractButton>(&w, name)->click();
        answer.stop();
        if (placing) {
            // Discard asked and was refused; save wrote the picture, inverted
            // and back.
            QCOMPARE(asked, QStringList{QStringLiteral("删除图像?")});
            QCOMPARE(announced.count(), 1);
            QCOMPARE(int(cellAt(&w, 0)->pixel(10, 10)), 0);
            QCOMPARE(int(cellAt(&w, 1)->pixel(5, 10)), 2);
        } else {
            QCOMPARE(asked, QStringList());
            QCOMPARE(announced.count(), 0);
            QVERIFY(snapshot(&w) == before);
            QCOMPARE(w.isModified(), wasModified);
        }
        QVERIFY(!pictureDialog->isVisible());
    }

    // Only a drop that loads a font or lays a new picture over the page ends
    // the placement. One that loads nothing leaves the picture, its history,
    // its dialog and the set as they were, whatever was answered.
    void dropThatLoadsNothingKeepsThePlacement_data()
    {
        QTest::addColumn<QString>("drop");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("outcome"); // "kept", "loaded" or "replaced"

        const QString question = QStringLiteral("提示|是否保存修改?");
        const QString unreadable = QStringLiteral("警告|<font color=red>无法打开指定的mcm文件.</color>");
        const struct
        {
            const char *name;
            QMessageBox::StandardButton answer;
        } answers[] = {{"Save", QMessageBox::Save},
                       {"Ignore", QMessageBox::Ignore},
                       {"Cancel", QMessageBox::Cancel}};
        for (bool edited : {false, true}) {
            const char *how = edited ? "unsaved edits" : "no edits";
            const QStringList asked = edited ? QStringList{question} : QStringList();
            for (const auto &a : answers) {
                // The question comes only with unsaved edits, so without them
                // one row does; Cancel stops the load.
                if (!edited && a.answer != QMessageBox::Save)
                    continue;
                const QString answered = edited ? QStringLiteral(", %1").arg(QLatin1String(a.name))
                                                : QString();
                const QMessageBox::StandardButton given = edited ? a.answer : QMessageBox::NoButton;
                const bool stops = given == QMessageBox::Cancel;
                QTest::newRow(qPrintable(QStringLiteral("set, %1%2").arg(how, answered)))
                        << "set" << edited << given << asked << (stops ? "kept" : "loaded");
                QTest::newRow(qPrintable(QStringLiteral("unreadable set, %1%2").arg(how, answered)))
                        << "unreadable set" << edited << given
                        << (stops ? asked : asked + QStringList{unreadable}) << "kept";
            }
            for (const char *drop : {"neither set nor picture", "missing file", "picture FIFO"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(drop), how)))
                        << drop << edited << QMessageBox::NoButton << QStringList() << "kept";
            QTest::newRow(qPrintable(QStringLiteral("picture, %1").arg(how)))
                    << "picture" << edited << QMessageBox::NoButton << QStringList() << "replaced";
        }
    }
    void dropThatLoadsNothingKeepsThePlacement()
    {
        QFETCH(QString, drop);
        QFETCH(bool, edited);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, boxes);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path;
        if (drop == QLatin1String("set")) {
            path = TestData::path(QStringLiteral("betaflight-clarity.mcm"));
        } else if (drop == QLatin1String("unreadable set")) {
            path = dir.filePath(QStringLiteral("font.mcm"));
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("font.mcm")));
        } else if (drop == QLatin1String("neither set nor picture")) {
            path = notAPicture;
        } else if (drop == QLatin1String("missing file")) {
            path = dir.filePath(QStringLiteral("gone.png"));
        } else if (drop == QLatin1String("picture FIFO")) {
            path = dir.filePath(QStringLiteral("picture.png"));
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        } else {
            path = picture;
        }
        QVERIFY(drop == QLatin1String("missing file") || QFileInfo::exists(path));

        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *pictureDialog = w.findChild<EditImageDialog *>();
        QMetaObject::invokeMethod(&w, "populateScene",
                                  Q_ARG(QString, TestData::path(QStringLiteral("betaflight-default.mcm"))));
        QVERIFY(!w.isModified());
        // A Save writes here.
        const QString saved = dir.filePath(QStringLiteral("saved.mcm"));
        w.findChild<QLineEdit *>(QStringLiteral("lineEditMcmPath"))->setText(saved);
        if (edited) {
            emit scene(&w)->charsetChangging();
            cellAt(&w, 200)->clear(0);
            QVERIFY(w.isModified());
        }
        QVERIFY(pickPicture(&w, picture).seen);
        clickDialog(&w, "checkBoxReverseColor");
        const CharSet before = snapshot(&w);
        const unsigned char under = cellAt(&w, 0)->pixel(10, 10);

        {
            Fixture::MessageBoxAnswerer answerer(answer);
            FifoUnblocker unblocker(path);
            dropOnPage(&w, path, QPointF(100, 100));
            QCOMPARE(answerer.seen, boxes);
            QVERIFY(!unblocker.needed);
        }
        const bool savedFirst = edited && answer == QMessageBox::Save;
        QCOMPARE(QFileInfo::exists(saved), savedFirst);

        QSignalSpy announced(scene(&w), &MyScene::charsetChangging);
        if (outcome == QLatin1String("loaded")) {
            QVERIFY(!pictureDialog->isVisible());
            QVERIFY(!w.isModified());
            QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("lineEditMcmPath"))->text(), path);
            // Nothing is left to write.
            const CharSet loaded = snapshot(&w);
            clickDialog(&w, "pushButtonOk");
            QCOMPARE(announced.count(), 0);
            QVERIFY(snapshot(&w) == loaded);
            return;
        }
        QVERIFY(pictureDialog->isVisible());
        QVERIFY(snapshot(&w) == before);
        QCOMPARE(w.isModified(), edited && !savedFirst);
        if (outcome == QLatin1String("replaced")) {
            // The new picture, at the drop point, with no history yet.
            checkDialogHistory(&w, false, false);
            clickDialog(&w, "pushButtonOk");
            QCOMPARE(announced.count(), 1);
            QCOMPARE(int(cellAt(&w, 88)->pixel(4, 10)), 0);
            QCOMPARE(int(cellAt(&w, 89)->pixel(2, 10)), 2);
            QCOMPARE(cellAt(&w, 0)->pixel(10, 10), under);
            return;
        }
        // The inverted picture is still the one placed, with its step.
        checkDialogHistory(&w, true, false);
        clickDialog(&w, "pushButtonOk");
        QCOMPARE(announced.count(), 1);
        QCOMPARE(int(cellAt(&w, 0)->pixel(10, 10)), 2);
        QCOMPARE(int(cellAt(&w, 1)->pixel(5, 10)), 0);
    }

    // A picture is read only from a plain file. A FIFO with no writer, a
    // device or a folder, also behind a link, loads nothing and at once; the
    // set and a picture being placed stay as they were.
    void pictureFromAnotherNodeLoadsNothing_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<bool>("placing");
        // The file dialog opens a folder instead of returning it, so a
        // folder comes only by a drop.
        const struct
        {
            const char *name;
            bool pickable;
        } nodes[] = {{"FIFO", true},
                     {"FIFO behind a link", true},
                     {"device", true},
                     {"device behind a link", true},
                     {"folder", false}};
        for (const auto &node : nodes)
            for (bool dropped : {true, false})
                for (bool placing : {false, true}) {
                    if (dropped || node.pickable)
                        QTest::newRow(qPrintable(QStringLiteral("%1, %2%3")
                                                         .arg(QLatin1String(node.name),
                                                              dropped ? "dropped" : "picked",
                                                              placing ? ", a picture placed" : "")))
                                << QString::fromLatin1(node.name) << dropped << placing;
                }
    }
    void pictureFromAnotherNodeLoadsNothing()
    {
        QFETCH(QString, node);
        QFETCH(bool, dropped);
        QFETCH(bool, placing);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath(QStringLiteral("picture.png"));
        const QByteArray name = QFile::encodeName(path);
        if (node == QLatin1String("FIFO")) {
            QCOMPARE(mkfifo(name.constData(), 0666), 0);
        } else if (node == QLatin1String("FIFO behind a link")) {
            const QString fifo = dir.filePath(QStringLiteral("pipe"));
            QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
            QVERIFY(QFile::link(fifo, path));
        } else if (node == QLatin1String("device")) {
            path = QStringLiteral("/dev/zero");
        } else if (node == QLatin1String("device behind a link")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
        } else {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("picture.png")));
        }

        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *pictureDialog = w.findChild<EditImageDialog *>();
        if (placing) {
            QVERIFY(pickPicture(&w, picture).seen);
            clickDialog(&w, "checkBoxReverseColor");
        }
        const CharSet before = snapshot(&w);

        FifoUnblocker unblocker(path);
        QElapsedTimer clock;
        clock.start();
        if (dropped)
            dropOnPage(&w, path, QPointF(100, 100));
        else
            QVERIFY(pickPicture(&w, path).seen);
        const qint64 took = clock.elapsed();
        QVERIFY2(!unblocker.needed, "the picture waited for a writer");
        QVERIFY2(took < 2000, qPrintable(QStringLiteral("the picture took %1 ms").arg(took)));

        QVERIFY(snapshot(&w) == before);
        QVERIFY(!w.isModified());
        QCOMPARE(pictureDialog->isVisible(), placing);
        if (placing) {
            // The inverted picture is still the one placed, with its step.
            checkDialogHistory(&w, true, false);
            clickDialog(&w, "pushButtonOk");
            QCOMPARE(int(cellAt(&w, 0)->pixel(10, 10)), 2);
            QCOMPARE(int(cellAt(&w, 1)->pixel(5, 10)), 0);
        }
    }

    // The folder of the last picture picked is where the next start's
    // picture dialog opens.
    void lastPictureIsOfferedAtTheNextStart()
    {
        QVERIFY(!QSettings(QStringLiteral("Velquor"), QStringLiteral("Fontwright"))
                         .contains(QStringLiteral("PicturePath")));
        {
            MainWindow w;
            QVERIFY(pickPicture(&w, picture).seen);
            QVERIFY(w.close());
        }
        MainWindow next;
        const Answer offered = pickPicture(&next, QString());
        QVERIFY(offered.seen);
        QCOMPARE(offered.startDir, files.path());
        QCOMPARE(offered.startFile, picture);
    }
};

QTEST_MAIN(tst_MainWindowPicture)
#include "tst_mainwindow_picture.moc"
