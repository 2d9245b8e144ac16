#include "mcmchar.h"
#include "myscene.h"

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
struct Page
{
    MyScene scene;
    QGraphicsView view;
    QList<McmChar *> cells;

    Page()
    {
        scene.setSceneRect(0, 0, 192, 288);
        for (int i = 0; i < 256; ++i) {
            auto *c = new McmChar;
            c->setPageIndex(0);
            c->setIndex(i);
            c->updatePos();
            c->clear(3); // a value no commit writes: shows which pixels were rewritten
            scene.addItem(c);
            cells << c;
        }
        view.setFrameShape(QFrame::NoFrame);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(400, 600);
        view.scale(2, 2);
        scene.setView(&view);
        view.setScene(&scene);
    }

    bool show()
    {
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    // Scene points are multiples of a half, so they map exactly to view pixels.
    QPoint at(QPointF p) const { return (p * 2).toPoint(); }
    void press(QPointF p, Qt::KeyboardModifiers m = {})
    {
        QTest::mousePress(view.viewport(), Qt::LeftButton, m, at(p));
    }
    void drag(QPointF p) { QTest::mouseMove(view.viewport(), at(p)); }
    void release(QPointF p) { QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at(p)); }
    void hover(QPointF p)
    {
        QMouseEvent e(QEvent::MouseMove, at(p), view.viewport()->mapToGlobal(at(p)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &e);
    }

    // Cell indexes holding at least one rewritten pixel.
    QList<int> rewritten() const
    {
        QList<int> out;
        for (const McmChar *c : cells)
            for (int i = 0; i < McmChar::ByteCount; ++i)
                if (c->byte(i) != 0xFF) {
                    out << c->index();
                    break;
                }
        return out;
    }

    QImage render()
    {
        QImage img(192, 288, QImage::Format_ARGB32);
        img.fill(Qt::magenta);
        QPainter p(&img);
        scene.render(&p, QRectF(0, 0, 192, 288), QRectF(0, 0, 192, 288));
        return img;
    }
};

static QPixmap makePixmap(int w, int h, const PixelRule &rule)
{
    QImage img(w, h, QImage::Format_ARGB32);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            img.setPixel(x, y, rule(x, y));
    return QPixmap::fromImage(img);
}

static QPixmap filled(int w, int h, QRgb c)
{
    return makePixmap(w, h, [c](int, int) { return c; });
}

// Black and white in a pattern that no scaling or offset leaves alone.
static QRgb pattern(int x, int y)
{
    return (x % 3 == 0 || y % 5 == 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
}

static int valueOf(QRgb c)
{
    return qRed(c) == 255 ? 2 : 0;
}

class tst_MyScenePicture : public QObject
{
    Q_OBJECT

private:
    // Every pixel of every cell after committing an unscaled picture of the
    // pattern at `pos`, cropped to `workSize`: only `cells` are rewritten.
    static void checkUnscaledCommit(Page &page, QPointF pos, QSize workSize,
                                    const QList<int> &cells)
    {
        const QRectF area(pos, QSizeF(workSize));
        for (const McmChar *c : std::as_const(page.cells)) {
            const bool covered = cells.contains(c->index());
            for (int x = 0; x < 12; ++x)
                for (int y = 0; y < 18; ++y) {
                    const QPointF s = c->pos() + QPointF(x, y);
                    int expected = 3;
                    if (covered) {
                        const int px = int(s.x() - pos.x());
                        const int py = int(s.y() - pos.y());
                        expected = area.contains(s) && px < workSize.width()
                                           && py < workSize.height()
                                       ? valueOf(pattern(px, py))
                                       : 1;
                    }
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
        QTimer::singleShot(0, [=] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            *asked = true;
            if (text)
                *text = box->windowTitle() + '|' + box->text();
            box->button(button)->click();
        });
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void commitMapsPixels_data()
    {
        QTest::addColumn<QSize>("sourceSize");
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<QSize>("workSize");
        QTest::addColumn<QList<int>>("cells");

        QTest::newRow("20x20 at (10,10)")
            << QSize(20, 20) << QPointF(10, 10) << QSize(20, 20) << QList<int>{0, 1, 2, 16, 17, 18};
        // Cells 0 and 2 only touch it.
        QTest::newRow("exactly on cell 1")
            << QSize(12, 18) << QPointF(12, 0) << QSize(12, 18) << QList<int>{1};
        QList<int> firstRows;
        for (int i = 0; i < 6 * 16; ++i)
            firstRows << i;
        QTest::newRow("wide picture cropped")
            << QSize(300, 100) << QPointF(0, 0) << QSize(192, 100) << firstRows;
        QList<int> leftColumns;
        for (int i = 0; i < 256; ++i)
            if (i % 16 < 9)
                leftColumns << i;
        QTest::newRow("tall picture cropped")
            << QSize(100, 400) << QPointF(0, 0) << QSize(100, 288) << leftColumns;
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
        page.scene.addEditImage(makePixmap(sourceSize.width(), sourceSize.height(), pattern), pos);
        QCOMPARE(editImage.count(), 1);
        QCOMPARE(editImage.at(0).at(0).toBool(), true);

        QSignalSpy changing(&page.scene, &MyScene::charsetChangging);
        QSignalSpy undo(&page.scene, &MyScene::undoEnabled);
        page.scene.saveImage(true);
        QCOMPARE(changing.count(), 1);
        QCOMPARE(editImage.count(), 2);
        QCOMPARE(editImage.at(1), (QList<QVariant>{false, QPoint(0, 0)}));
        QCOMPARE(undo.count(), 1);
        QCOMPARE(undo.at(0).at(0).toBool(), false);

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
        QTest::newRow("alpha 10") << qRgba(0, 0, 0, 10) << 1;
        QTest::newRow("alpha 10 white") << qRgba(255, 255, 255, 10) << 1;
        QTest::newRow("alpha 11 black") << qRgba(0, 0, 0, 11) << 0;
        QTest::newRow("alpha 11 white") << qRgba(255, 255, 255, 11) << 2;
        QTest::newRow("grey 10") << qRgb(10, 10, 10) << 0;
        QTest::newRow("grey 11") << qRgb(11, 11, 11) << 1;
        QTest::newRow("grey 127") << qRgb(127, 127, 127) << 1;
        QTest::newRow("grey 244") << qRgb(244, 244, 244) << 1;
        QTest::newRow("grey 245") << qRgb(245, 245, 245) << 2;
        // Grey is (11 r + 16 g + 5 b) >> 5.
        QTest::newRow("red 31 is grey 10") << qRgb(31, 0, 0) << 0;
        QTest::newRow("red 33 is grey 11") << qRgb(33, 0, 0) << 1;
        QTest::newRow("green 21 is grey 10") << qRgb(0, 21, 0) << 0;
        QTest::newRow("green 22 is grey 11") << qRgb(0, 22, 0) << 1;
        QTest::newRow("blue 70 is grey 10") << qRgb(0, 0, 70) << 0;
        QTest::newRow("blue 71 is grey 11") << qRgb(0, 0, 71) << 1;
        QTest::newRow("pale yellow is white") << qRgb(255, 255, 200) << 2;
    }
    void quantisation()
    {
        QFETCH(QRgb, colour);
        QFETCH(int, value);
        Page page;
        page.scene.eyedropperColorRange(10);
        page.scene.addEditImage(filled(1, 1, colour), QPointF(0, 0));
        page.scene.saveImage(true);
        QCOMPARE(int(page.cells[0]->pixel(0, 0)), value);
        QCOMPARE(int(page.cells[0]->pixel(1, 0)), 1);
    }

    void rangeWidensQuantisation()
    {
        Page page;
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

    void discard_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("ends");
        QTest::newRow("fresh picture") << false << int(QMessageBox::Yes) << false << true;
        QTest::newRow("changed, yes") << true << int(QMessageBox::Yes) << true << true;
        QTest::newRow("changed, no") << true << int(QMessageBox::No) << true << false;
    }
    void discard()
    {
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, ends);

        Page page;
        page.scene.addEditImage(filled(12, 18, qRgb(0, 0, 0)), QPointF(0, 0));
        if (changed)
            page.scene.reverseColor();
        QSignalSpy editImage(&page.scene, &MyScene::editImage);
        QSignalSpy changing(&page.scene, &MyScene::charsetChangging);
        QSignalSpy undo(&page.scene, &MyScene::undoEnabled);

        bool wasAsked = false;
        QString text;
        answerMessageBox(QMessageBox::StandardButton(answer), &wasAsked, &text);
        if (changed)
            QTest::ignoreMessage(QtDebugMsg, "warning: the image has been changed");
        page.scene.saveImage(false);
        QCOMPARE(wasAsked, asked);
        if (asked)
            QCOMPARE(text, QStringLiteral("提示|删除图像?"));
        QCOMPARE(changing.count(), 0);
        QCOMPARE(editImage.count(), ends ? 1 : 0);
        if (ends) {
            QCOMPARE(editImage.at(0), (QList<QVariant>{false, QPoint(0, 0)}));
            QCOMPARE(undo.count(), 1);
            QCOMPARE(undo.at(0).at(0).toBool(), false);
            QCOMPARE(page.rewritten(), QList<int>{});
        } else {
            // Still placing, with the history intact.
            QCOMPARE(undo.count(), 0);
            page.scene.undoImage();
            QCOMPARE(undo.count(), 1);
        }
    }

    void nothingToCommitWithoutPicture()
    {
        Page page;
        QSignalSpy editImage(&page.scene, &MyScene::editImage);
        QSignalSpy changing(&page.scene, &MyScene::charsetChangging);
        page.scene.keepRadio(true);
        page.scene.reverseColor();
        page.scene.undoImage();
        page.scene.redoImage();
        page.scene.saveImage(true);
        QCOMPARE(editImage.count(), 0);
        QCOMPARE(changing.count(), 0);
        QCOMPARE(page.rewritten(), QList<int>{});
        page.render();
    }

};

QTEST_MAIN(tst_MyScenePicture)
#include "tst_myscene_picture.moc"
