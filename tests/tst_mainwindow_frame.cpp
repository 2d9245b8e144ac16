#include "mainwindowfixture.h"

#include <QtTest>

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>

using namespace Fixture;

Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class tst_MainWindowFrame : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir settingsDir;

    static void sendMouse(MainWindow *w, QEvent::Type type, QPoint local, QPoint global,
                          Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    }
    // Marks the set modified the way any canvas edit does.
    static void editSomething(MainWindow *w)
    {
        emit scene(w)->charsetChangging();
        cellAt(w, 0)->clear(0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir.isValid());
        isolateSettings(settingsDir);
    }
    void init() { settings().clear(); }

    void dragRules_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("pressAt");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<bool>("follows");
        QTest::newRow("left on the strip") << Qt::LeftButton << QPoint(200, 10) << false << true;
        QTest::newRow("left on the strip's edge") << Qt::LeftButton << QPoint(0, 26) << false << true;
        QTest::newRow("right on the strip") << Qt::RightButton << QPoint(200, 10) << false << false;
        QTest::newRow("left below the strip") << Qt::LeftButton << QPoint(200, 27) << false << false;
        QTest::newRow("left in the tab area") << Qt::LeftButton << QPoint(300, 400) << false << false;
        QTest::newRow("left while maximized") << Qt::LeftButton << QPoint(200, 10) << true << false;
    }
    void dragRules()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, pressAt);
        QFETCH(bool, maximized);
        QFETCH(bool, follows);
        MainWindow w;
        w.move(100, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        if (maximized)
            w.setWindowState(Qt::WindowMaximized);
        QCOMPARE(part<QFrame>(&w, "frameTitleBar")->geometry().bottom(), 26);

        const QPoint start = w.pos();
        sendMouse(&w, QEvent::MouseButtonPress, pressAt, start + pressAt, button, button);
        sendMouse(&w, QEvent::MouseMove, pressAt, start + pressAt + QPoint(40, 25), Qt::NoButton,
                  button);
        QTRY_COMPARE(w.pos(), follows ? start + QPoint(40, 25) : start);
        sendMouse(&w, QEvent::MouseButtonRelease, pressAt, start + pressAt, button, Qt::NoButton);
    }

    void pressOnTitleLabelReachesTheWindow()
    {
        MainWindow w;
        w.move(50, 60);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *title = part<QLabel>(&w, "labelTitle");
        const QPoint start = w.pos();
        QTest::mousePress(title, Qt::LeftButton, {}, QPoint(5, 5));
        const QPoint global = title->mapToGlobal(QPoint(5, 5));
        sendMouse(&w, QEvent::MouseMove, w.mapFromGlobal(global), global + QPoint(-20, 30),
                  Qt::NoButton, Qt::LeftButton);
        QTRY_COMPARE(w.pos(), start + QPoint(-20, 30));
    }

    void anyReleaseEndsTheDrag()
    {
        MainWindow w;
        w.move(100, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QPoint at(150, 12);
        const QPoint start = w.pos();
        sendMouse(&w, QEvent::MouseButtonPress, at, start + at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(&w, QEvent::MouseMove, at, start + at + QPoint(10, 10), Qt::NoButton,
                  Qt::LeftButton);
        QTRY_COMPARE(w.pos(), start + QPoint(10, 10));
        sendMouse(&w, QEvent::MouseButtonRelease, at, start + at, Qt::RightButton, Qt::LeftButton);
        sendMouse(&w, QEvent::MouseMove, at, start + at + QPoint(60, 60), Qt::NoButton,
                  Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(w.pos(), start + QPoint(10, 10));
    }

    void roundedMask()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(!w.mask().isEmpty());
        const QRegion mask = w.mask();
        const int right = w.width() - 1;
        const int bottom = w.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom),
                                    QPoint(right, bottom)})
            QVERIFY2(!mask.contains(corner), qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
        QVERIFY(mask.contains(QPoint(3, 0)));
        QVERIFY(mask.contains(QPoint(0, 3)));
        QVERIFY(mask.contains(QPoint(w.width() / 2, w.height() / 2)));
    }

    // All three windows: the mask is made when the window first paints and
    // again when its size changes, never at an ordinary repaint.
    void maskFollowsTheSize_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("radius");
        QTest::newRow("main window") << QString() << 3;
        QTest::newRow("picture dialog") << QStringLiteral("EditImageDialog") << 7;
        QTest::newRow("text dialog") << QStringLiteral("InputTextDialog") << 3;
    }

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
        QTRY_VERIFY(roundedFor(w->size()));

        // A mask of the same extent put in its place stays through repaints.
        const QRegion marker = QRegion(w->rect()).subtracted(QRegion(w->width() / 2, 5, 1, 1));
        w->setMask(marker);
        w->repaint();
        w->update();
        QTest::qWait(20);
        QCOMPARE(w->mask(), marker);

        const QSize larger = w->size() + QSize(20, 10);
        w->setFixedSize(larger);
        QTRY_COMPARE(w->size(), larger);
        w->update();
        QTRY_VERIFY(roundedFor(larger));
    }

    void windowButtons()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!part<QPushButton>(&w, "titleMaxim")->isEnabled());
        QTest::mouseClick(part<QPushButton>(&w, "titleMinize"), Qt::LeftButton);
        QVERIFY(w.windowState() & Qt::WindowMinimized);
        w.setWindowState(Qt::WindowNoState);
        QTest::mouseClick(part<QPushButton>(&w, "titleClose"), Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    void setViewZoomDoesNotAccumulate()
    {
        MainWindow w;
        auto *button = part<QPushButton>(&w, "pushButtonOriginSize");
        for (int round = 0; round < 2; ++round) {
            button->click();
            QCOMPARE(setView(&w)->transform(), QTransform());
            QCOMPARE(setView(&w)->geometry(), QRect(0, 0, 200, 296));
            QCOMPARE(button->text(), QStringLiteral("1倍"));
            button->click();
            QCOMPARE(setView(&w)->transform(), QTransform::fromScale(2.0, 2.0));
            QCOMPARE(setView(&w)->geometry(), QRect(0, 0, 400, 592));
            QCOMPARE(button->text(), QStringLiteral("2倍"));
        }
    }

    void detailZoomSteps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("to");
        QTest::newRow("forward at 15") << 15 << true << 15;
        QTest::newRow("back at 10") << 10 << false << 10;
        QTest::newRow("forward from 14") << 14 << true << 15;
        QTest::newRow("back from 11") << 11 << false << 10;
        QTest::newRow("back from 13") << 13 << false << 12;
    }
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
        QSignalSpy changed(spin, &QSpinBox::valueChanged);
        emit detailView(&w)->scaleChange(forward);
        QCOMPARE(spin->value(), to);
        QCOMPARE(changed.size(), from == to ? 0 : 1);
        if (from != to)
            QCOMPARE(detailView(&w)->transform(), QTransform::fromScale(to, to));
    }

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
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QCOMPARE(part<QSpinBox>(&w, "spinBoxDetailScale")->value(), to);
        QCOMPARE(detailView(&w)->transform(), QTransform::fromScale(to, to));
    }

    void cellReadOut_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        const QString format =
                QStringLiteral("<font color=#FF9500>%1</font>,<font color=#D11C11>0x%2</font> ");
        QTest::newRow("5") << 5 << format.arg(QStringLiteral("  5"), QStringLiteral(" 5"));
        QTest::newRow("9") << 9 << format.arg(QStringLiteral("  9"), QStringLiteral(" 9"));
        QTest::newRow("10") << 10 << format.arg(QStringLiteral(" 10"), QStringLiteral(" a"));
        QTest::newRow("171") << 171 << format.arg(QStringLiteral("171"), QStringLiteral("ab"));
        QTest::newRow("255") << 255 << format.arg(QStringLiteral("255"), QStringLiteral("ff"));
        QTest::newRow("off the cells") << -1 << QString();
    }
    void cellReadOut()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        MainWindow w;
        const QList<QLabel *> labels = part<QStatusBar>(&w, "statusBar")->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 1);
        emit scene(&w)->showMcmcharId(200);
        emit scene(&w)->showMcmcharId(index);
        QCOMPARE(labels.first()->text(), text);
    }

    // Through any sequence of texts, the read-out stands where a status
    // bar's layout puts a label with that text.
    void readOutStandsWhereTheLayoutPutsIt_data()
    {
        QTest::addColumn<QList<int>>("indexes");
        QTest::newRow("one cell") << QList<int>{5};
        QTest::newRow("same width") << QList<int>{5, 6, 7, 8};
        QTest::newRow("wider") << QList<int>{9, 10, 171};
        QTest::newRow("narrower") << QList<int>{255, 3};
        QTest::newRow("off the cells and back") << QList<int>{200, -1, 12};
        QTest::newRow("off the cells") << QList<int>{40, -1};
        QList<int> all{-1};
        for (int i = 0; i < 256; ++i)
            all << i << (i * 37) % 256;
        QTest::newRow("every cell") << all;
    }
    void readOutStandsWhereTheLayoutPutsIt()
    {
        QFETCH(QList<int>, indexes);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *bar = part<QStatusBar>(&w, "statusBar");
        QLabel *readOut = bar->findChild<QLabel *>();

        QStatusBar reference;
        reference.setObjectName(QStringLiteral("statusBar"));
        reference.setSizeGripEnabled(bar->isSizeGripEnabled());
        auto *label = new QLabel;
        reference.addPermanentWidget(label, 0);
        reference.setFixedSize(bar->size());
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));

        for (int index : std::as_const(indexes)) {
            emit scene(&w)->showMcmcharId(index);
            label->setText(readOut->text());
            for (int i = 0; i < 2; ++i)
                QCoreApplication::processEvents();
            QCOMPARE(readOut->geometry(), label->geometry());
        }
    }

    void pageToggle()
    {
        MainWindow w;
        auto *page = part<QPushButton>(&w, "pushButtonPage");
        page->click();
        QCOMPARE(page->text(), QStringLiteral("Page2"));
        QCOMPARE(scene(&w)->items().size(), 256);
        QCOMPARE(cellAt(&w, 0)->pageIndex(), 1);
        QCOMPARE(detailView(&w)->currentChar()->id(), 256);
        cellAt(&w, 77)->setSelected(true);

        page->click();
        QCOMPARE(page->text(), QStringLiteral("Page1"));
        QCOMPARE(cellAt(&w, 0)->pageIndex(), 0);
        // Cell 0 stayed selected while page 2 was shown.
        QCOMPARE(detailView(&w)->currentChar()->id(), 0);

        page->click();
        QCOMPARE(detailView(&w)->currentChar()->id(), 256 + 77);
    }

    void closing_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("closes");
        QTest::newRow("no changes") << false << QMessageBox::Cancel << QString() << true;
        QTest::newRow("cancel") << true << QMessageBox::Cancel << QString() << false;
        QTest::newRow("ignore") << true << QMessageBox::Ignore << QString() << true;
        QTest::newRow("save with an empty path") << true << QMessageBox::Save << QString() << false;
        QTest::newRow("save into a folder") << true << QMessageBox::Save << QStringLiteral(".")
                                            << false;
        QTest::newRow("save into a missing folder")
                << true << QMessageBox::Save << QStringLiteral("missing/font.mcm") << false;
        QTest::newRow("save that works") << true << QMessageBox::Save << QStringLiteral("font.mcm")
                                         << true;
    }
    void closing()
    {
        QFETCH(bool, edited);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, path);
        QFETCH(bool, closes);
        QTemporaryDir dir;
        const QString fullPath = path.isEmpty() ? QString() : dir.filePath(path);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        part<QLineEdit>(&w, "lineEditMcmPath")->setText(fullPath);
        if (edited)
            editSomething(&w);
        QCOMPARE(w.isModified(), edited);

        MessageBoxAnswerer answerer(answer);
        QCOMPARE(w.close(), closes);
        QCOMPARE(w.isVisible(), !closes);
        if (edited) {
            QVERIFY(!answerer.seen.isEmpty());
            QCOMPARE(answerer.seen.first(), QStringLiteral("提示|是否保存修改?"));
        } else {
            QVERIFY(answerer.seen.isEmpty());
        }
        QCOMPARE(w.isModified(), edited && !(closes && answer == QMessageBox::Save));
        if (answer == QMessageBox::Save && edited) {
            QCOMPARE(QFileInfo(fullPath).isFile(), closes);
            if (!closes) // the save said why it failed
                QCOMPARE(answerer.seen.size(), 2);
        }
        // The settings are written on every close request, also a refused one.
        QCOMPARE(settings().value(QStringLiteral("McmFilePath")).toString(), fullPath);
    }
};

QTEST_MAIN(tst_MainWindowFrame)
#include "tst_mainwindow_frame.moc"
