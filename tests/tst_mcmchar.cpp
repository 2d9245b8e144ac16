/*
 * Tests the McmChar cell: its storage of 12 x 18 two-bit pixels packed four to a byte, followed by
 * ten filler bytes, and how it draws, clears, inverts and outlines them. Other tests cover its
 * backup and reset restore point, its id and place on a page of 16 x 16 cells, its painting and
 * its dragging in a scene. The outline tests record the requestChangeColor signal with a
 * QSignalSpy. That signal is how a cell asks a neighbouring cell to change a pixel across their
 * shared border. Each slot builds its own cell, so no state carries from one test to the next.
 */
#include "mcmchar.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

using Request = QList<QVariant>;

// Each private slot is run by QTest, once per row of its matching _data slot.
class tst_McmChar : public QObject
{
    Q_OBJECT

private:
    // Builds a cell from a picture: '#' black, '.' transparent, 'o' white, '3' value 3.
    static void draw(McmChar &c, const QStringList &rows)
    {
        for (int y = 0; y < rows.size(); ++y)
            for (int x = 0; x < rows[y].size(); ++x) {
                const QChar ch = rows[y][x];
                // Any other character, '.' included, becomes value 1. A row shorter than 12
                // columns leaves the rest of that row unchanged.
                c.setPixel(x, y, ch == '#' ? 0 : ch == 'o' ? 2 : ch == '3' ? 3 : 1);
            }
    }
    // Reads back the first rows of the cell, always all 12 columns. Each pixel value 0 to 3
    // indexes "#.o3", so the result can be compared with draw's pictures.
    static QStringList picture(const McmChar &c, int rows)
    {
        QStringList out;
        for (int y = 0; y < rows; ++y) {
            QString row;
            for (int x = 0; x < 12; ++x)
                row += QStringLiteral("#.o3").at(c.pixel(x, y));
            out << row;
        }
        return out;
    }

private slots:
    // A new cell holds 0x55 in each of its 54 pixel bytes, which is value 1, transparent, in every
    // pixel.
    void construction()
    {
        McmChar c;
        for (int i = 0; i < 54; ++i)
            QCOMPARE(c.byte(i), 0x55);
        QVERIFY(c.flags() & QGraphicsItem::ItemIsMovable);
        QVERIFY(c.flags() & QGraphicsItem::ItemIsSelectable);
        QVERIFY(c.flags() & QGraphicsItem::ItemSendsGeometryChanges);
        QVERIFY(c.acceptHoverEvents());
        QCOMPARE(c.boundingRect(), QRectF(0, 0, 12, 18));
        // No restore point yet: reset changes nothing.
        c.clear(0);
        c.reset();
        QCOMPARE(c.byte(20), 0x00);
        // After a backup of the all-black cell, clear(2) makes it white. Reset brings back the
        // backed-up black, 0x00.
        c.backup();
        c.clear(2);
        c.reset();
        QCOMPARE(c.byte(20), 0x00);
    }

    // Pixel (x, y) lives in byte y * 3 + x / 4, because a row of 12 pixels takes 3 bytes. Its mask
    // is 0xC0 >> 2 * (x % 4), so pixel 0 of a byte is in the top bits. For example, (5, 1) gives
    // byte 4, and x % 4 = 1 gives mask 0x30.
    void pixelLayout_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("byteIndex");
        QTest::addColumn<int>("mask");
        QTest::newRow("x%4=0") << 0 << 0 << 0 << 0xC0;
        QTest::newRow("x%4=1") << 1 << 0 << 0 << 0x30;
        QTest::newRow("x%4=2") << 2 << 0 << 0 << 0x0C;
        QTest::newRow("x%4=3") << 3 << 0 << 0 << 0x03;
        QTest::newRow("second byte") << 4 << 0 << 1 << 0xC0;
        QTest::newRow("last column") << 11 << 0 << 2 << 0x03;
        QTest::newRow("row 1") << 5 << 1 << 4 << 0x30;
        QTest::newRow("last pixel") << 11 << 17 << 53 << 0x03;
    }
    void pixelLayout()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, byteIndex);
        QFETCH(int, mask);
        McmChar c;
        c.clear(0);
        c.setPixel(x, y, 6); // only the low two bits count
        for (int i = 0; i < 54; ++i)
            QCOMPARE(int(c.byte(i)), i == byteIndex ? (0xAA & mask) : 0);
        QCOMPARE(int(c.pixel(x, y)), 2);
        c.setPixel(x, y, 3);
        // Value 3 sets both bits, so the byte equals the mask itself.
        QCOMPARE(int(c.byte(byteIndex)), mask);
    }

    void outsideTheCell_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("right") << 12 << 0;
        QTest::newRow("below") << 0 << 18;
        QTest::newRow("left") << -1 << 5;
        QTest::newRow("above") << 0 << -1;
    }
    // Writes outside 0..11 x 0..17 are ignored, so all bytes keep 0x55. Reads outside the cell
    // return 255.
    void outsideTheCell()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        McmChar c;
        c.setPixel(x, y, 2);
        for (int i = 0; i < 54; ++i)
            QCOMPARE(c.byte(i), 0x55);
        QCOMPARE(int(c.pixel(x, y)), 255);
    }

    // clear repeats the value's low two bits in all four slots of each byte. reverseColor swaps
    // black (0) and white (2) and leaves values 1 and 3 alone.
    void clearAndReverse_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("cleared");
        QTest::addColumn<int>("reversed");
        QTest::newRow("black") << 0 << 0x00 << 0xAA;
        QTest::newRow("transparent") << 1 << 0x55 << 0x55;
        QTest::newRow("white") << 2 << 0xAA << 0x00;
        QTest::newRow("value 3") << 3 << 0xFF << 0xFF;
        // 5 is 101 in binary, so its low bits are 01. It therefore clears like value 1 and gives
        // 0x55.
        QTest::newRow("5 keeps low bits") << 5 << 0x55 << 0x55;
    }
    void clearAndReverse()
    {
        QFETCH(int, value);
        QFETCH(int, cleared);
        QFETCH(int, reversed);
        McmChar c;
        c.clear(static_cast<char>(value));
        for (int i = 0; i < 54; ++i)
            QCOMPARE(int(c.byte(i)), cleared);
        c.reverseColor();
        for (int i = 0; i < 54; ++i)
            QCOMPARE(int(c.byte(i)), reversed);
    }

    // 0x1B is 00 01 10 11. Inverting swaps only the 00 and 10 slots, which gives 10 01 00 11, or
    // 0x93. A second inversion undoes the first.
    void reverseMixedByte()
    {
        McmChar c;
        c.setByte(0, 0x1B); // pixels 0, 1, 2, 3
        c.reverseColor();
        QCOMPARE(int(c.byte(0)), 0x93); // pixels 2, 1, 0, 3
        c.reverseColor();
        QCOMPARE(int(c.byte(0)), 0x1B);
    }

    // setData takes a string of binary digits, eight per byte, most significant first. The pixel
    // bytes become 0 before the digits are read, so bytes the text lacks stay black. The ten
    // filler bytes are 0x55 unless the text supplies them.
    void setData_data()
    {
        QTest::addColumn<QByteArray>("digits");
        QTest::addColumn<int>("byte0");
        QTest::addColumn<int>("byte1");
        QTest::addColumn<int>("byte53");
        QTest::addColumn<QList<int>>("filler");
        const QList<int> usual(10, 0x55);
        // Empty text still zeroes the pixel bytes, which replaces the default 0x55.
        QTest::newRow("empty") << QByteArray() << 0 << 0 << 0 << usual;
        QTest::newRow("eight ones") << QByteArray("11111111") << 0xFF << 0 << 0 << usual;
        // A last group of only two digits, "11", is read as binary 11, so it gives 3.
        QTest::newRow("short second group") << QByteArray("0101010111") << 0x55 << 3 << 0 << usual;
        // A group containing a digit other than 0 or 1 gives 0. Later groups are still read.
        QTest::newRow("not binary") << QByteArray("01210101" "10101010") << 0 << 0xAA << 0 << usual;
        QTest::newRow("full") << QByteArray(432, '1') << 0xFF << 0xFF << 0xFF << usual;
        // 432 digits cover the 54 pixel bytes. The next 64 digits fill filler bytes 54 to 61 with
        // 0xFF, and the two bytes with no digits become 0x55.
        QTest::newRow("pixels, then eight filler groups")
            << QByteArray(432, '0') + QByteArray(64, '1') << 0 << 0 << 0
            << QList<int>(8, 0xFF) + QList<int>(2, 0x55);
        // A whole record of 512 digits, then digits that belong to no byte.
        QTest::newRow("over-long is cut")
            << QByteArray(432, '1') + QByteArray(80, '0') + QByteArray(88, '1') << 0xFF << 0xFF
            << 0xFF << QList<int>(10, 0x00);
    }
    void setData()
    {
        QFETCH(QByteArray, digits);
        QFETCH(int, byte0);
        QFETCH(int, byte1);
        QFETCH(int, byte53);
        QFETCH(QList<int>, filler);
        McmChar c;
        // setData must not touch the restore point, so a backup is taken first and checked at the
        // end.
        c.backup();
        c.setData(digits);
        QCOMPARE(int(c.byte(0)), byte0);
        QCOMPARE(int(c.byte(1)), byte1);
        QCOMPARE(int(c.byte(53)), byte53);
        // With at least 432 digits, every pixel byte comes from the text, so bytes 2 to 52 match
        // byte 53. With fewer digits, the text only reaches bytes 0 and 1.
        for (int i = 2; i < 53; ++i)
            QCOMPARE(int(c.byte(i)), digits.size() >= 432 ? byte53 : 0);
        for (int k = 0; k < 10; ++k)
            QCOMPARE(int(c.byte(54 + k)), filler.at(k));
        c.reset(); // the restore point is untouched
        QCOMPARE(int(c.byte(0)), 0x55);
    }

    // The ten groups after the pixels are the filler: read like the pixel
    // bytes, but a group the text lacks gives 0x55, what files write there.
    void setDataReadsTheFiller_data()
    {
        QTest::addColumn<QByteArray>("digits");
        QTest::addColumn<QList<int>>("filler");
        const QByteArray pixels(432, '0');
        QTest::newRow("no filler") << pixels << QList<int>(10, 0x55);
        QTest::newRow("empty text") << QByteArray() << QList<int>(10, 0x55);
        QTest::newRow("all ten groups")
            << pixels + "01110011" "00001000" "11111111" "00000000" "01010101"
                        "10101010" "00000001" "10000000" "11110000" "00001111"
            << QList<int>{0x73, 0x08, 0xFF, 0x00, 0x55, 0xAA, 0x01, 0x80, 0xF0, 0x0F};
        // "0000000x" is not binary, so it gives 0x00. "11" gives 0x03, and the seven groups with
        // no digits give 0x55.
        QTest::newRow("two groups, then a short one")
            << pixels + "01101111" "0000000x" "11"
            << QList<int>{0x6F, 0x00, 0x03, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
        // 600 ones are cut to 512 digits, so all ten filler groups read 0xFF.
        QTest::newRow("over-long is cut") << QByteArray(600, '1') << QList<int>(10, 0xFF);
    }
    void setDataReadsTheFiller()
    {
        QFETCH(QByteArray, digits);
        QFETCH(QList<int>, filler);
        McmChar c;
        c.setData(digits);
        for (int k = 0; k < 10; ++k)
            QCOMPARE(int(c.byte(54 + k)), filler.at(k));
    }

    // Drawing, clearing, inverting and outlining change pixels only.
    void pixelOperationsKeepTheFiller_data()
    {
        QTest::addColumn<QString>("operation");
        // The slot names are passed as strings, and the test calls them through the meta-object,
        // so they must be invokable.
        for (const char *op : {"setPixel", "clear", "reverseColor", "addEdge", "removeEdge"})
            QTest::newRow(op) << op;
    }
    void pixelOperationsKeepTheFiller()
    {
        QFETCH(QString, operation);
        McmChar c;
        for (int i = 0; i < 54; ++i)
            c.setByte(i, 0x98); // white, transparent, white, black: every operation has work
        // The same bytes as a filler-reading row, so each filler byte can be checked one by one.
        const unsigned char filler[] = {0x73, 0x08, 0xFF, 0x00, 0x55, 0xAA, 0x01, 0x80, 0xF0, 0x0F};
        for (int k = 0; k < 10; ++k)
            c.setByte(54 + k, filler[k]);
        QByteArray before;
        for (int i = 0; i < 54; ++i)
            before += char(c.byte(i));

        // The loops also reach one step past every edge, so the out-of-range writes must leave the
        // filler alone too.
        if (operation == QLatin1String("setPixel")) {
            for (int y = -1; y <= 18; ++y)
                for (int x = -1; x <= 12; ++x)
                    c.setPixel(x, y, 3);
        } else if (operation == QLatin1String("clear")) {
            c.clear(3);
        } else {
            // invokeMethod returns false when no invokable method has that name. That makes a
            // misspelt operation fail here.
            QVERIFY(QMetaObject::invokeMethod(&c, operation.toLatin1().constData()));
        }
        QByteArray after;
        for (int i = 0; i < 54; ++i)
            after += char(c.byte(i));
        // Checks that the operation really changed the pixels, so the filler check below is not
        // trivially true.
        QVERIFY(after != before);
        for (int k = 0; k < 10; ++k)
            QCOMPARE(c.byte(54 + k), filler[k]);
    }

    // A restore point holds the filler too.
    void restorePointHoldsTheFiller()
    {
        McmChar c;
        // A new cell starts equal to its restore point. The comparison covers the filler, since
        // changing byte 60 alone breaks it.
        QVERIFY(c.atRestorePoint());
        c.setByte(60, 0x08);
        QVERIFY(!c.atRestorePoint());
        c.backup();
        QVERIFY(c.atRestorePoint());
        c.setByte(60, 0x55);
        c.setByte(3, 0x00);
        c.reset();
        QCOMPARE(c.byte(60), 0x08);
        QCOMPARE(c.byte(3), 0x55);
        QVERIFY(c.atRestorePoint());
    }

    // The id is page * 256 + index. The position uses only the index: column index % 16 times 12,
    // and row index / 16 times 18. For example, page 1 with index 255 gives id 511 and position
    // (180, 270).
    void idAndPlace_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("id");
        QTest::addColumn<QPointF>("pos");
        QTest::newRow("0/0") << 0 << 0 << 0 << QPointF(0, 0);
        QTest::newRow("0/37") << 0 << 37 << 37 << QPointF(60, 36);
        QTest::newRow("1/5") << 1 << 5 << 261 << QPointF(60, 0);
        QTest::newRow("1/255") << 1 << 255 << 511 << QPointF(180, 270);
    }
    void idAndPlace()
    {
        QFETCH(int, page);
        QFETCH(int, index);
        QFETCH(int, id);
        QFETCH(QPointF, pos);
        McmChar c;
        c.setPageIndex(page);
        c.setIndex(index);
        QCOMPARE(c.pos(), QPointF(0, 0)); // setting the index does not move the cell
        c.updatePos();
        QCOMPARE(c.id(), id);
        QCOMPARE(c.pageIndex(), page);
        QCOMPARE(c.pos(), pos);
    }

    // The outline passes: the expected picture and the requests sent across borders.
    void outline_data()
    {
        // Each request lists the signal's arguments: the neighbour's id, the x and y of the pixel
        // in that cell, and the value. Adding an edge asks for black (0).
        QTest::addColumn<bool>("add");
        QTest::addColumn<int>("cellIndex");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QList<Request>>("requests");

        // Pixel (0, 0) of cell 0 turns its right and lower transparent neighbours black. Cell 0 is
        // in column 0, so no left request is sent. The upward request names id 0 - 16 and that
        // cell's bottom pixel (0, 17).
        QTest::newRow("corner pixel in column 0")
            << true << 0 << QStringList{"o...", "....", "...."}
            << QStringList{"o#..", "#...", "...."}
            << QList<Request>{{-16, 0, 17, 0}};
        // Cell 17 has a left neighbour, cell 16, and an upper one, cell 1. Requests come left
        // first, then up, and each names the matching edge pixel.
        QTest::newRow("corner pixel, cell in the middle")
            << true << 17 << QStringList{"o...", "....", "...."}
            << QStringList{"o#..", "#...", "...."}
            << QList<Request>{{16, 11, 0, 0}, {1, 0, 17, 0}};
        // Only transparent neighbours become black. Value 3 and black next to the white pixel stay
        // as they are.
        QTest::newRow("value 3 stays, black stays")
            << true << 40 << QStringList{".3..", "#o3.", ".#.."}
            << QStringList{".3..", "#o3.", ".#.."} << QList<Request>{};
        // removeEdge clears black pixels that touch the white one. Value 3 at the diagonal stays.
        QTest::newRow("remove turns black to transparent")
            << false << 40 << QStringList{".#..", "#o#.", ".#3."}
            << QStringList{"....", ".o..", "..3."} << QList<Request>{};
        // Black pixels that only touch the white pixel at a corner stay.
        QTest::newRow("remove keeps black away from white")
            << false << 40 << QStringList{"#...", ".o..", "...#"}
            << QStringList{"#...", ".o..", "...#"} << QList<Request>{};
        // Pixel (0, 1) of cell 16 touches no cell border except on the left. Cell 16 begins a row
        // of the page, so nothing is sent.
        QTest::newRow("first column of row 1: nothing to the left")
            << true << 16 << QStringList{"", "o", ""} << QStringList{"#", "o#", "#"}
            << QList<Request>{};
    }
    void outline()
    {
        QFETCH(bool, add);
        QFETCH(int, cellIndex);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QList<Request>, requests);
        McmChar c;
        c.setIndex(cellIndex);
        draw(c, before);
        QSignalSpy spy(&c, &McmChar::requestChangeColor);
        // The spy records the signal as the pass emits it, in order.
        add ? c.addEdge() : c.removeEdge();
        QStringList got = picture(c, after.size());
        for (int y = 0; y < after.size(); ++y)
            QCOMPARE(got[y].left(after[y].size()), after[y]);
        QCOMPARE(spy.size(), requests.size());
        for (int i = 0; i < requests.size(); ++i) {
            QCOMPARE(spy[i][0].toInt(), requests[i][0].toInt());
            QCOMPARE(spy[i][1].toInt(), requests[i][1].toInt());
            QCOMPARE(spy[i][2].toInt(), requests[i][2].toInt());
            // The value travels as a char, so it is unwrapped as char before it is compared.
            QCOMPARE(int(spy[i][3].value<char>()), requests[i][3].toInt());
        }
    }

    // Every white pixel on a border asks its neighbour, in left, right, up, down order.
    void borderRequests_data()
    {
        // A full column of 18 white pixels is used. The top and bottom pixels each send one
        // request up and one down. A border column sends 18 requests sideways, but only when the
        // neighbouring cell is in the same row of 16.
        QTest::addColumn<bool>("add");
        QTest::addColumn<int>("cellIndex");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("toLeft");
        QTest::addColumn<int>("toRight");
        // Column 11 of cell 15 borders cell 16, which lies in the next row of the page, so no
        // request goes there.
        QTest::newRow("cell 15, column 11: none to 16") << true << 15 << 11 << 0 << 0;
        QTest::newRow("cell 16, column 0: none to 15") << true << 16 << 0 << 0 << 0;
        QTest::newRow("cell 14, column 11") << true << 14 << 11 << 0 << 18;
        // removeEdge sends requests too, to the left cell 16, and each asks for value 1.
        QTest::newRow("cell 17, column 0") << false << 17 << 0 << 18 << 0;
    }
    void borderRequests()
    {
        QFETCH(bool, add);
        QFETCH(int, cellIndex);
        QFETCH(int, column);
        QFETCH(int, toLeft);
        QFETCH(int, toRight);
        McmChar c;
        c.setIndex(cellIndex);
        for (int y = 0; y < 18; ++y)
            c.setPixel(column, y, 2);
        QSignalSpy spy(&c, &McmChar::requestChangeColor);
        add ? c.addEdge() : c.removeEdge();
        int left = 0, right = 0, up = 0, down = 0;
        for (const auto &args : spy) {
            const int id = args[0].toInt();
            QCOMPARE(int(args[3].value<char>()), add ? 0 : 1);
            // Each request must go to one of the four neighbours. Any other id fails the test.
            if (id == cellIndex - 1) ++left;
            else if (id == cellIndex + 1) ++right;
            else if (id == cellIndex - 16) ++up;
            else if (id == cellIndex + 16) ++down;
            else QFAIL("request to an unexpected cell");
        }
        QCOMPARE(left, toLeft);
        QCOMPARE(right, toRight);
        QCOMPARE(up, 1);
        QCOMPARE(down, 1);
    }

    void paintAlphaAndZ()
    {
        QGraphicsScene scene(0, 0, 192, 288);
        auto *c = new McmChar;
        scene.addItem(c);
        // White at alpha 230 painted over black gives a red of 230, which shows the normal alpha.
        c->clear(2);
        QImage img(12, 18, QImage::Format_ARGB32);
        img.fill(Qt::black);
        QStyleOptionGraphicsItem option;
        {
            QPainter p(&img);
            c->paint(&p, &option);
        }
        QCOMPARE(qRed(img.pixel(3, 3)), 230); // white at alpha 230 over black
        QCOMPARE(c->zValue(), 0.0);
        // After the selected state is set and a hover enter event arrives, white paints fully
        // opaque and the cell rises to z 1.
        option.state |= QStyle::State_Selected;
        QGraphicsSceneHoverEvent hover(QEvent::GraphicsSceneHoverEnter);
        scene.sendEvent(c, &hover);
        img.fill(Qt::black);
        {
            QPainter p(&img);
            c->paint(&p, &option);
        }
        QCOMPARE(qRed(img.pixel(3, 3)), 255);
        QCOMPARE(c->zValue(), 1.0);
    }

    // The cell paints exactly as one 1 x 1 fill per pixel would, at every zoom
    // the editor uses and at offsets that do not fall on device pixels, on
    // screens with and without alpha, of 16 bits and of the display's own
    // format, hovered or not, and again after its pixels change.
    void paintMatchesPixelByPixel_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<bool>("hover");
        // The reference image fills each pixel with a 1 x 1 rectangle in the table's colour. The
        // painted cell must match it exactly on every device and transform listed.
        const QImage::Format alpha = QImage::Format_ARGB32_Premultiplied;
        const QImage::Format opaque = QImage::Format_RGB32;
        QTest::newRow("1x") << 1.0 << QPointF(0, 0) << alpha << false;
        QTest::newRow("2x") << 2.0 << QPointF(0, 0) << alpha << false;
        QTest::newRow("2x, opaque screen") << 2.0 << QPointF(5, 3) << opaque << false;
        QTest::newRow("2x, hovered") << 2.0 << QPointF(5, 3) << opaque << true;
        QTest::newRow("10x") << 10.0 << QPointF(1, 2) << opaque << false;
        QTest::newRow("15x, hovered") << 15.0 << QPointF(4, 0) << alpha << true;
        QTest::newRow("15x, half-pixel offset") << 15.0 << QPointF(0.5, 0.5) << alpha << false;
        QTest::newRow("13x, odd offset") << 13.0 << QPointF(3.3, 7.7) << alpha << false;
        // A 16-bit screen blends in its own way; every zoom, hovered or not.
        for (int scale = 1; scale <= 15; ++scale)
            for (bool hover : {false, true})
                QTest::addRow("%dx, 16-bit screen%s", scale, hover ? ", hovered" : "")
                    << qreal(scale) << QPointF(scale % 2 ? 1 : 0, 2) << QImage::Format_RGB16 << hover;
        // No format: into pixmaps, which take the display's own format, as
        // the window's store and its grabs do.
        const QImage::Format pixmap = QImage::Format_Invalid;
        QTest::newRow("1x, pixmap") << 1.0 << QPointF(0, 0) << pixmap << false;
        QTest::newRow("2x, pixmap") << 2.0 << QPointF(3, 1) << pixmap << false;
        QTest::newRow("2x, pixmap, hovered") << 2.0 << QPointF(0, 0) << pixmap << true;
        QTest::newRow("15x, pixmap") << 15.0 << QPointF(1, 1) << pixmap << false;
    }
    void paintMatchesPixelByPixel()
    {
        QFETCH(qreal, scale);
        QFETCH(QPointF, offset);
        QFETCH(QImage::Format, format);
        QFETCH(bool, hover);
        QGraphicsScene scene;
        auto *c = new McmChar;
        scene.addItem(c);
        if (hover) {
            QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
            scene.sendEvent(c, &enter);
        }
        // Mixed bytes give all four values at different positions. Adding 0x55 on two thirds of
        // the bytes stops the pattern from repeating evenly.
        for (int i = 0; i < 54; ++i)
            c->setByte(i, static_cast<unsigned char>(i * 37 + (i % 3 ? 0x55 : 0)));
        // 8 spare pixels leave room for the offsets, up to 7.7, so no part of the cell is clipped.
        const QSize size(qCeil(12 * scale + 8), qCeil(18 * scale + 8));
        const int a = hover ? 255 : 230;
        // Values 1 and 3 both paint as the same grey. The alpha is 255 when hovered and 230
        // otherwise.
        const QColor table[4] = {QColor(0, 0, 0, a), QColor(127, 127, 127, a),
                                 QColor(255, 255, 255, a), QColor(127, 127, 127, a)};
        // Round 1 paints for the first time, round 2 paints the unchanged pixels again, and round
        // 3 paints after setPixel has changed three of them.
        for (int round = 0; round < 3; ++round) {
            // The second round paints the same pixels, the third changed ones.
            if (round == 2) {
                c->setPixel(0, 0, 2);
                c->setPixel(11, 17, 0);
                c->setPixel(5, 9, 1);
            }
            QImage gotImage(size, format);
            QImage wantImage(size, format);
            QPixmap gotPixmap(size);
            QPixmap wantPixmap(size);
            QPaintDevice *got = &gotImage;
            QPaintDevice *want = &wantImage;
            // Format_Invalid marks the pixmap rows. Both pictures are then drawn into QPixmaps and
            // compared as images.
            if (format == QImage::Format_Invalid) {
                got = &gotPixmap;
                want = &wantPixmap;
            }
            QStyleOptionGraphicsItem option;
            {
                QPainter p(got);
                // A coloured background makes any difference in alpha blending show in the
                // comparison.
                p.fillRect(QRect(QPoint(), size), Qt::darkCyan);
                p.translate(offset);
                p.scale(scale, scale);
                c->paint(&p, &option);
            }
            {
                QPainter p(want);
                p.fillRect(QRect(QPoint(), size), Qt::darkCyan);
                p.translate(offset);
                p.scale(scale, scale);
                // The reference reads each pixel through pixel(), so it follows the round 3
                // changes.
                for (int y = 0; y < 18; ++y)
                    for (int x = 0; x < 12; ++x)
                        p.fillRect(QRectF(x, y, 1, 1), table[c->pixel(x, y)]);
            }
            if (format == QImage::Format_Invalid)
                QCOMPARE(gotPixmap.toImage(), wantPixmap.toImage());
            else
                QCOMPARE(gotImage, wantImage);
        }
    }

    // In a scene of 192 x 288, a cell may move only between 0 and 180 across and between 0 and 270
    // down. That is the page size less the cell's 12 x 18.
    void positionIsClampedToThePage_data()
    {
        QTest::addColumn<QPointF>("wanted");
        QTest::addColumn<QPointF>("got");
        QTest::newRow("inside") << QPointF(50, 40) << QPointF(50, 40);
        // The largest allowed position itself is kept unchanged.
        QTest::newRow("right edge itself") << QPointF(180, 270) << QPointF(180, 270);
        QTest::newRow("past left") << QPointF(-30, 40) << QPointF(0, 40);
        QTest::newRow("past right and bottom") << QPointF(500, 900) << QPointF(180, 270);
        QTest::newRow("past top") << QPointF(7.5, -1) << QPointF(7.5, 0);
    }
    void positionIsClampedToThePage()
    {
        QFETCH(QPointF, wanted);
        QFETCH(QPointF, got);
        QGraphicsScene scene(0, 0, 192, 288);
        auto *c = new McmChar;
        scene.addItem(c);
        c->setPos(wanted);
        QCOMPARE(c->pos(), got);
        McmChar loose; // outside a scene nothing limits the position
        loose.setPos(wanted);
        QCOMPARE(loose.pos(), wanted);
    }

    void dragPastTheLeftEdgeStaysAtZero()
    {
        // Cell index 2 is placed at (24, 0). The press at scene x 30 therefore grips the cell 6
        // units in from its left edge.
        QGraphicsScene scene(0, 0, 192, 288);
        auto *c = new McmChar;
        scene.addItem(c);
        c->setIndex(2);
        c->updatePos();
        QGraphicsView view(&scene);
        view.setFixedSize(260, 360);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QPoint start = view.mapFromScene(QPointF(30, 9));
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, start);
        // The move names the left button as held, so the view treats it as a drag of the pressed
        // item.
        QMouseEvent move(QEvent::MouseMove, view.mapFromScene(QPointF(-40, 9)),
                         view.viewport()->mapToGlobal(view.mapFromScene(QPointF(-40, 9))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        // Dragging to x -40 would put the cell at -46, but it is held at 0.
        QCOMPARE(c->pos().x(), 0.0);
        QMouseEvent back(QEvent::MouseMove, view.mapFromScene(QPointF(40, 9)),
                         view.viewport()->mapToGlobal(view.mapFromScene(QPointF(40, 9))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &back);
        // Moving back to 40 gives 40 - 6 = 34. The drag keeps the original 6-unit grip even though
        // the cell was held at 0.
        QCOMPARE(c->pos().x(), 34.0);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(QPointF(40, 9)));
    }
};

// Supplies main(). The moc include is needed because the Q_OBJECT test class is declared in this
// .cpp file.
QTEST_MAIN(tst_McmChar)
#include "tst_mcmchar.moc"
