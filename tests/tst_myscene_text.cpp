/*
 * Tests how typed text is placed into, and previewed over, a 16 by 16 page of 12 by 18 pixel
 * character cells. Each test drives a PageScene's scene through inputTextChanged, addInputText and
 * saveInputText, where true writes the text and false discards it. Cells are read back by pixel,
 * where 2 is white, 0 black and 1 transparent, or as 54 raw bytes. The expected white shape of a
 * character comes from writing it alone into cell 0 of a fresh page, and is cached for the run.
 * The unsaved preview is checked by rendering the scene to an image and looking for a red frame
 * around a cell.
 */
#include "pagescene.h"
#include "startup.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

class tst_MySceneText : public QObject
{
    Q_OBJECT

private:
    // One character per pixel, column by column: 'o' white, anything else '.'.
    static QString whites(const McmChar *cell)
    {
        QString out;
        // Index is x*18+y, 216 characters in all. Only white is kept, so black outline that spills
        // in from a neighbouring glyph never changes the result.
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 18; ++y)
                out += cell->pixel(x, y) == 2 ? u'o' : u'.';
        return out;
    }

    static bool allBytes(const McmChar *cell, unsigned char v)
    {
        // A cell is 12*18 = 216 pixels at two bits each, which is 54 bytes. So 0x55 sets every
        // pixel to 1 (transparent) and 0x00 sets every pixel to 0 (black).
        for (int i = 0; i < 54; ++i)
            if (cell->byte(i) != v)
                return false;
        return true;
    }

    // What a character alone leaves in white when written into cell 0.
    QString referenceWhites(QChar ch)
    {
        // Cached, so each distinct character is written on a fresh page only once per run.
        auto it = references.constFind(ch);
        if (it != references.constEnd())
            return *it;
        // fromZero(true) puts the lone character in cell 0. Unlike write, no addInputText step is
        // taken.
        PageScene page;
        page.scene.fromZero(true);
        page.scene.inputTextChanged(QString(ch));
        page.scene.saveInputText(true);
        return *references.insert(ch, whites(page.cells[0]));
    }

    static void write(PageScene &page, const QString &text)
    {
        page.scene.inputTextChanged(text);
        page.scene.addInputText();
        page.scene.saveInputText(true);
    }

    // The page as the character-set view shows it, four device pixels a scene pixel.
    static QImage render(PageScene &page)
    {
        // The scene is 16 cells of 12 pixels wide (192) by 16 cells of 18 pixels tall (288). At
        // four device pixels per scene pixel, the image is 768 by 1152.
        QImage image(192 * 4, 288 * 4, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        page.scene.render(&painter, image.rect(), page.scene.sceneRect());
        return image;
    }

    static QRgb sample(const QImage &image, int cell, int x, int y)
    {
        // The column is cell % 16 and the row is cell / 16, and +2 lands in the middle of a scene
        // pixel's 4x4 block. For example, cell 20 at pixel (0,0) is read at (194, 74).
        return image.pixel(((cell % 16) * 12 + x) * 4 + 2, ((cell / 16) * 18 + y) * 4 + 2);
    }

    static bool framed(const QImage &image, int cell)
    {
        const QRgb red = qRgb(255, 58, 47);
        const int left = (cell % 16) * 12 * 4, top = (cell / 16) * 18 * 4;
        auto redNear = [&](int cx, int cy) {
            // A 3x3 search lets the frame line land a pixel off the cell edge. valid() drops
            // points outside the image, such as x 768 on the right side of a last-column cell.
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (image.valid(cx + dx, cy + dy) && image.pixel(cx + dx, cy + dy) == red)
                        return true;
            return false;
        };
        // Midpoints of the four sides.
        return redNear(left + 24, top) && redNear(left + 24, top + 72) && redNear(left, top + 36)
            && redNear(left + 48, top + 36);
    }

    QHash<QChar, QString> references;

private slots:
    void initTestCase()
    {
        // Qt Test pins the DPI at 96; the glyphs must hold at whatever DPI
        // the display gives (ctest runs this once more at 120).
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, false);
        Startup::prepareApplication(*qApp);
        // Makes sure references are neither blank nor all alike; otherwise every placement
        // comparison could pass without testing anything.
        QVERIFY(referenceWhites(u'A').contains(u'o'));
        QVERIFY(referenceWhites(u'A') != referenceWhites(u'B'));
    }

    void placement_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fromZero");
        // selected is the selection before writing, cells the cells that must receive a character,
        // and chars the character each of them gets, index for index.
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QList<int>>("cells");
        QTest::addColumn<QString>("chars");

        // The start is the smallest selected cell, not the first one listed, so {5, 3} starts at
        // 3. fromZero, or an empty selection, starts at 0.
        QTest::newRow("smallest selected") << "AB" << false << QList<int>{5, 3} << QList<int>{3, 4} << "AB";
        QTest::newRow("from zero") << "AB" << true << QList<int>{5, 3} << QList<int>{0, 1} << "AB";
        QTest::newRow("nothing selected") << "AB" << false << QList<int>{} << QList<int>{0, 1} << "AB";
        QTest::newRow("tab skips a cell") << "A\tB" << true << QList<int>{} << QList<int>{0, 2} << "AB";
        QTest::newRow("line feed") << "A\nB" << true << QList<int>{} << QList<int>{0, 16} << "AB";
        QList<int> fullRow;
        for (int i = 0; i < 16; ++i)
            fullRow << i;
        // Sixteen letters fill row 0 and leave the position at 16, yet the line feed still moves a
        // whole row on, so C lands at 32.
        QTest::newRow("line feed after a full row")
            << "ABCDEFGHIJKLMNOP\nC" << true << QList<int>{} << (fullRow + QList<int>{32})
            << "ABCDEFGHIJKLMNOPC";
        QTest::newRow("line feed at a row start") << "\nA" << false << QList<int>{16} << QList<int>{32} << "A";
        // From 251 the line feed reaches 256, past the last cell, so C is dropped. From 255, B is
        // dropped the same way.
        QTest::newRow("line feed past the page") << "AB\nC" << false << QList<int>{250} << QList<int>{250, 251} << "AB";
        QTest::newRow("last cell") << "AB" << false << QList<int>{255} << QList<int>{255} << "A";

        QString long300;
        for (int i = 0; i < 300; ++i)
            long300 += QChar(u'A' + i % 26);
        QList<int> all;
        for (int i = 0; i < 256; ++i)
            all << i;
        QTest::newRow("300 characters") << long300 << true << QList<int>{} << all << long300.left(256);
    }
    void placement()
    {
        QFETCH(QString, text);
        QFETCH(bool, fromZero);
        QFETCH(QList<int>, selected);
        QFETCH(QList<int>, cells);
        QFETCH(QString, chars);
        QCOMPARE(cells.size(), chars.size());

        PageScene page;
        // Zeroing every cell makes any write, even a transparent one, stand out against 0x00.
        for (McmChar *cell : std::as_const(page.cells))
            cell->clear(0);
        page.select(selected);
        page.scene.fromZero(fromZero);

        QSignalSpy steps(&page.scene, &MyScene::charsetChangging);
        bool untouchedAtStep = false;
        // The signal must fire exactly once, and at that moment no cell may have been written yet.
        connect(&page.scene, &MyScene::charsetChangging, this, [&] {
            untouchedAtStep = std::all_of(page.cells.cbegin(), page.cells.cend(),
                                          [](const McmChar *c) { return allBytes(c, 0x00); });
        });
        write(page, text);
        QCOMPARE(steps.count(), 1);
        QVERIFY(untouchedAtStep);

        for (int i = 0; i < 256; ++i) {
            const int k = cells.indexOf(i);
            if (k < 0) {
                QVERIFY2(allBytes(page.cells[i], 0x00), qPrintable(QString("cell %1 changed").arg(i)));
                continue;
            }
            // Only white pixels are compared with the reference, and no pixel may hold the value
            // 3.
            QVERIFY2(whites(page.cells[i]) == referenceWhites(chars[k]),
                     qPrintable(QString("cell %1 should hold '%2'").arg(i).arg(chars[k])));
            for (int x = 0; x < 12; ++x)
                for (int y = 0; y < 18; ++y)
                    QVERIFY(page.cells[i]->pixel(x, y) <= 2);
        }
    }

    // The cells typed text leaves do not depend on the display: the same at
    // 16 and 24 bits per pixel and at any logical DPI. '#' white, 'x' black
    // (the outline), '.' transparent.
    void sameCellsOnEveryDisplay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Latin") << QStringLiteral("A") << QStringList{
            "............",
            "............",
            "............",
            ".....x......",
            "....x#x.....",
            "....x#x.....",
            "...x#x#x....",
            "...x#x#x....",
            "..x#xxx#x...",
            "..x#####x...",
            ".x#xxxxx#x..",
            ".x#x...x#x..",
            "..x.....x...",
            "............",
            "............",
            "............",
            "............",
            "............"};
        QTest::newRow("Latin descender") << QStringLiteral("g") << QStringList{
            "............",
            "............",
            "............",
            "............",
            "............",
            "....xxxx....",
            "...x####x...",
            "..x#xxx#x...",
            "..x#x.x#x...",
            "..x#x.x#x...",
            "..x#xxx#x...",
            "...x####x...",
            "....xxx#x...",
            "...x###x....",
            "....xxx.....",
            "............",
            "............",
            "............"};
        QTest::newRow("Chinese") << QStringLiteral("字") << QStringList{
            "............",
            ".....x......",
            ".xxxx#xxxxx.",
            "x##########x",
            "x#xxxxxxxx#x",
            "#xx#####x#x.",
            "x..xxx#x.x..",
            "xxxxx#xxxxx.",
            "###########x",
            "xxxxx#xxxxx.",
            "....x#x.....",
            "...xx#x.....",
            "..x###x.....",
            "...xxx......",
            "............",
            "............",
            "............",
            "............"};
    }

    void sameCellsOnEveryDisplay()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        PageScene page;
        page.scene.fromZero(true);
        write(page, text);
        QStringList rows;
        // Rows run y outer and x inner, so each expected string is one pixel row, unlike the
        // column order used by whites.
        for (int y = 0; y < 18; ++y) {
            QString row;
            for (int x = 0; x < 12; ++x) {
                const int v = page.cells[0]->pixel(x, y);
                row += v == 2 ? u'#' : v == 0 ? u'x' : u'.';
            }
            rows << row;
        }
        QCOMPARE(rows, expected);
    }

    void spaceWritesTransparentCell()
    {
        PageScene page;
        // The space must turn cell 0 from all white to all transparent and leave its black
        // neighbour as it was.
        page.cells[0]->clear(2);
        page.cells[1]->clear(0);
        page.scene.fromZero(true);
        write(page, " ");
        QVERIFY(allBytes(page.cells[0], 0x55));
        QVERIFY(allBytes(page.cells[1], 0x00));
    }

    // The glyph is outlined inside its cell: transparent pixels next to white
    // turn black, and every black pixel sits next to a white one.
    void glyphIsOutlined()
    {
        PageScene page;
        page.scene.fromZero(true);
        write(page, "W");
        const McmChar *cell = page.cells[0];
        auto whiteNext = [cell](int x, int y) {
            return cell->pixel(x - 1, y) == 2 || cell->pixel(x + 1, y) == 2
                || cell->pixel(x, y - 1) == 2 || cell->pixel(x, y + 1) == 2;
        };
        int black = 0;
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 18; ++y) {
                const int v = cell->pixel(x, y);
                // Transparent must never touch white and black always must, so the outline is
                // exactly the pixels beside the glyph.
                if (v == 1)
                    QVERIFY(!whiteNext(x, y));
                if (v == 0) {
                    QVERIFY(whiteNext(x, y));
                    ++black;
                }
            }
        QVERIFY(black > 0);
    }

    void outlineReachesSelectedNeighboursOnly()
    {
        PageScene page;
        // Only one character is written, so it goes to 17, the smallest selected cell. Cell 18
        // gets none of its own.
        page.select({17, 18});
        write(page, QStringLiteral("█"));

        const McmChar *glyph = page.cells[17];
        int leftWhite = 0, rightWhite = 0;
        for (int y = 0; y < 18; ++y) {
            leftWhite += glyph->pixel(0, y) == 2;
            rightWhite += glyph->pixel(11, y) == 2;
        }
        // A full block reaches both side borders of its cell.
        QVERIFY(leftWhite > 0);
        QVERIFY(rightWhite > 0);

        const McmChar *right = page.cells[18];
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 18; ++y) {
                // Cell 18 is black only in column 0, beside the white in cell 17's column 11, and
                // transparent everywhere else.
                const bool outlined = x == 0 && glyph->pixel(11, y) == 2;
                QCOMPARE(right->pixel(x, y), outlined ? 0 : 1);
            }
        // These cells lie left of, above and below cell 17 but are not selected, so they keep a
        // fresh page's 0x55.
        for (int unselected : {16, 1, 33})
            QVERIFY(allBytes(page.cells[unselected], 0x55));
    }

    void deleteWritesNothing()
    {
        PageScene page;
        for (McmChar *cell : std::as_const(page.cells))
            cell->clear(0);
        QSignalSpy steps(&page.scene, &MyScene::charsetChangging);
        // Adding before any text, then saving with false, emits no charsetChangging and writes
        // nothing.
        page.scene.addInputText();
        page.scene.inputTextChanged("AB");
        page.scene.saveInputText(false);
        QCOMPARE(steps.count(), 0);
        for (const McmChar *cell : std::as_const(page.cells))
            QVERIFY(allBytes(cell, 0x00));
    }

    void saveWithoutPlacedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("empty") << QString() << QList<int>{};
        QTest::newRow("only tabs and line feeds") << "\t\n\t" << QList<int>{};
        // Cell 250 is in the last row, so the line feed leaves the page and A has nowhere to go.
        // Saving still emits the signal once.
        QTest::newRow("past the page") << "\nA" << QList<int>{250};
    }
    void saveWithoutPlacedText()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, selected);
        PageScene page;
        page.select(selected);
        QSignalSpy steps(&page.scene, &MyScene::charsetChangging);
        write(page, text);
        QCOMPARE(steps.count(), 1);
        for (const McmChar *cell : std::as_const(page.cells))
            QVERIFY(allBytes(cell, 0x55));
    }

    void previewShowsGlyphsWithoutWriting()
    {
        PageScene page;
        page.select({20});
        // The tab puts B in cell 22. Nothing is saved yet, so every cell keeps 0x55.
        page.scene.inputTextChanged("A\tB");
        page.scene.addInputText();

        const QImage image = render(page);
        QVERIFY(framed(image, 20));
        QVERIFY(!framed(image, 21));
        QVERIFY(framed(image, 22));
        QVERIFY(!framed(image, 19));
        for (const McmChar *cell : std::as_const(page.cells))
            QVERIFY(allBytes(cell, 0x55));

        // The glyph is drawn crisp: only ground and ink, no smoothing shades.
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 18; ++y) {
                const QRgb c = sample(image, 20, x, y);
                QVERIFY2(c == qRgb(127, 127, 127) || c == qRgb(255, 255, 255),
                         qPrintable(QString::number(c, 16)));
            }

        // What the preview shows other than the grey ground is what Save writes white.
        page.scene.saveInputText(true);
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 18; ++y) {
                const bool inked = sample(image, 20, x, y) != qRgb(127, 127, 127);
                QCOMPARE(page.cells[20]->pixel(x, y) == 2, inked);
            }
        QVERIFY(!framed(render(page), 20));
    }

    void previewFollowsStartRule()
    {
        PageScene page;
        page.scene.inputTextChanged("A");
        page.scene.addInputText();
        QVERIFY(framed(render(page), 0));

        // The preview follows the selection at once, to the smallest selected cell 37, without the
        // text being added again.
        page.select({40, 37});
        QImage image = render(page);
        QVERIFY(framed(image, 37));
        QVERIFY(!framed(image, 0));

        page.scene.fromZero(true);
        image = render(page);
        QVERIFY(framed(image, 0));
        QVERIFY(!framed(image, 37));

        // The preview stands at the cell's slot, wherever the cell itself is.
        page.cells[0]->setPos(60, 36);
        // (60, 36) is column 5, row 2 in scene pixels, which is the slot of cell 37, yet the frame
        // stays at slot 0.
        QVERIFY(framed(render(page), 0));
    }

    void deleteEndsPreviewAndKeepsText()
    {
        PageScene page;
        page.scene.inputTextChanged("AB");
        page.scene.addInputText();
        page.scene.saveInputText(false);
        QVERIFY(!framed(render(page), 0));

        // Adding again with no new input brings back "AB", so the text outlives a discarded save.
        page.scene.addInputText();
        const QImage image = render(page);
        QVERIFY(framed(image, 0));
        QVERIFY(framed(image, 1));
    }
};

// Creates the application object that qApp refers to in initTestCase, then runs each private slot
// as a test.
QTEST_MAIN(tst_MySceneText)
#include "tst_myscene_text.moc"
