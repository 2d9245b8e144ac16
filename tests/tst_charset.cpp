/*
 * Checks CharSet, a store of 512 characters addressed by character id and byte, and how snapshots
 * of cells are taken and applied. Some tests use free-standing McmChar cells from makeCells and
 * the local snapshot and apply helpers, which read and write each record by the cell's id. Others
 * drive a MainWindow through its invokable jumpToPage, charset and populateScene. initTestCase
 * must run first, so that the settings point at the temporary folder before any window is made.
 */
#include "charset.h"
#include "mainwindowfixture.h"
#include "mcmchar.h"

#include <QtTest>

#include <memory>
#include <vector>

// Snapshots are made and applied by character id, as the main window does;
// the window's own snapshot and apply are checked on both pages.
class tst_CharSet : public QObject
{
    Q_OBJECT

private:
    // A member, so the folder lives as long as the test object and every window made in the tests
    // uses it.
    QTemporaryDir settingsDir;

    static void bothPages()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("first page") << 0;
        QTest::newRow("second page") << 1;
    }
    static void apply(MainWindow *w, const CharSet &set)
    {
        QVERIFY(QMetaObject::invokeMethod(w, "populateScene", Q_ARG(CharSet, set)));
    }
    // Gives every character of the window bytes of its own, as makeCells does.
    static void fillDistinct(MainWindow *w)
    {
        // Fills page 1 before page 0, so the first page is the one shown when the fill ends.
        for (int page = 1; page >= 0; --page) {
            QVERIFY(Fixture::showPage(w, page));
            for (int index = 0; index < 256; ++index) {
                McmChar *c = Fixture::cellAt(w, index);
                const int l = page * 256 + index;
                // Byte 0 takes the low eight bits of the linear id and one filler byte takes half
                // of it. For example, l = 300 clears to 0, sets byte 0 to 44 and sets byte
                // ByteCount + 0 to 150.
                c->clear(static_cast<char>(l % 3));
                c->setByte(0, static_cast<unsigned char>(l & 0xFF));
                c->setByte(McmChar::ByteCount + l % 10, static_cast<unsigned char>(l / 2));
            }
        }
    }
    // Copies all RecordBytes of each cell, pixels and filler, into the slot named by its id, not
    // by its place in the vector.
    static CharSet snapshot(const std::vector<std::unique_ptr<McmChar>> &cells)
    {
        CharSet set;
        for (const auto &c : cells)
            for (int i = 0; i < McmChar::RecordBytes; ++i)
                set.setByte(c->id(), i, c->byte(i));
        return set;
    }
    static void apply(const std::vector<std::unique_ptr<McmChar>> &cells, const CharSet &set)
    {
        for (const auto &c : cells)
            for (int i = 0; i < McmChar::RecordBytes; ++i)
                c->setByte(i, set.byte(c->id(), i));
    }
    static std::vector<std::unique_ptr<McmChar>> makeCells()
    {
        std::vector<std::unique_ptr<McmChar>> cells;
        // Ids 0 to 255 go to page 0 and 256 to 511 to page 1, each at index l % 256.
        for (int l = 0; l < 512; ++l) {
            auto c = std::make_unique<McmChar>();
            c->setPageIndex(l / 256);
            c->setIndex(l % 256);
            c->updatePos();
            c->clear(static_cast<char>(l % 3));
            c->setByte(0, static_cast<unsigned char>(l & 0xFF));
            c->setByte(McmChar::ByteCount + l % 10, static_cast<unsigned char>(l / 2));
            cells.push_back(std::move(c));
        }
        return cells;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir.isValid());
        Fixture::isolateSettings(settingsDir);
    }

    void addressing()
    {
        CharSet s;
        for (int id = 0; id < 512; ++id)
            for (int i = 0; i < 54; ++i)
                s.setByte(id, i, static_cast<unsigned char>(id * 7 + i));
        QCOMPARE(s.byte(0, 0), 0);
        // The product overflows a byte and is truncated: 511 * 7 + 53 = 3630, stored as 46.
        QCOMPARE(s.byte(511, 53), static_cast<unsigned char>(511 * 7 + 53));
        QCOMPARE(s.byte(256, 1), static_cast<unsigned char>(256 * 7 + 1));
        CharSet copy = s;
        QVERIFY(copy == s);
        copy.setByte(300, 10, static_cast<unsigned char>(copy.byte(300, 10) ^ 1));
        QVERIFY(copy != s);
        QVERIFY(!(copy == s));
    }

    void equalityFollowsEveryPixel_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::newRow("page 0, first pixel") << 0 << 0 << 0;
        QTest::newRow("page 0, middle") << 100 << 5 << 9;
        QTest::newRow("page 1, last pixel") << 511 << 11 << 17;
        QTest::newRow("page 1, first cell") << 256 << 3 << 0;
    }
    void equalityFollowsEveryPixel()
    {
        QFETCH(int, cell);
        QFETCH(int, x);
        QFETCH(int, y);
        auto cells = makeCells();
        const CharSet before = snapshot(cells);
        QVERIFY(snapshot(cells) == before);
        McmChar *c = cells[cell].get();
        // Adding one and masking to two bits always changes the pixel, for example 3 becomes 0.
        c->setPixel(x, y, static_cast<unsigned char>((c->pixel(x, y) + 1) & 3));
        QVERIFY(snapshot(cells) != before);
    }

    // A snapshot taken before two cells exchanged places puts the page's
    // contents back while the cell objects stay where the move put them.
    void snapshotAfterExchangeRestoresPositions_data() { bothPages(); }
    void snapshotAfterExchangeRestoresPositions()
    {
        QFETCH(int, page);
        MainWindow w;
        fillDistinct(&w);
        QVERIFY(Fixture::showPage(&w, page));
        McmChar *first = Fixture::cellAt(&w, 0);
        McmChar *second = Fixture::cellAt(&w, 1);
        // A cell cleared to 2 holds 0xAA in every byte and one cleared to 0 holds 0x00, which the
        // checks below rely on.
        first->clear(2);
        second->clear(0);
        const CharSet before = Fixture::snapshot(&w);
        QCOMPARE(before.byte(page * 256, 0), 0xAA);
        QCOMPARE(before.byte(page * 256 + 1, 0), 0x00);
        // Swaps the two cells' places and then scribbles on one, so only an apply that works by
        // position can restore what the snapshot saw.
        first->setIndex(1);
        second->setIndex(0);
        first->clear(1);
        apply(&w, before);
        QCOMPARE(second->index(), 0);
        QCOMPARE(second->byte(0), 0xAA); // position 0 shows the first character again
        QCOMPARE(first->byte(0), 0x00);
        QVERIFY(Fixture::snapshot(&w) == before);
    }

    // The filler bytes are part of a character: a snapshot compares them and
    // puts them back by position together with the pixels.
    void snapshotHoldsTheFiller_data() { bothPages(); }
    void snapshotHoldsTheFiller()
    {
        QFETCH(int, page);
        MainWindow w;
        fillDistinct(&w);
        QVERIFY(Fixture::showPage(&w, page));
        McmChar *first = Fixture::cellAt(&w, 40);
        McmChar *second = Fixture::cellAt(&w, 41);
        first->setByte(54, 0x73);
        first->setByte(63, 0x08);
        second->setByte(54, 0xFF);
        const CharSet before = Fixture::snapshot(&w);
        QCOMPARE(before.byte(page * 256 + 40, 54), 0x73);
        QCOMPARE(before.byte(page * 256 + 40, 63), 0x08);

        // Flipping one bit of the last character's last filler byte shows that equality covers
        // filler on both pages.
        CharSet other = before;
        other.setByte(511, 63, static_cast<unsigned char>(other.byte(511, 63) ^ 1));
        QVERIFY(other != before);

        first->setIndex(41);
        second->setIndex(40);
        apply(&w, before);
        QCOMPARE(second->byte(54), 0x73);
        QCOMPARE(second->byte(63), 0x08);
        QCOMPARE(first->byte(54), 0xFF);
        QVERIFY(Fixture::snapshot(&w) == before);
    }

    void applyKeepsRestorePoints()
    {
        auto cells = makeCells();
        // Each cell's restore point is set before the apply. After apply, reset() brings back the
        // loaded byte, so the apply left the restore point alone.
        for (auto &c : cells)
            c->backup();
        const unsigned char loaded = cells[300]->byte(5);
        CharSet other = snapshot(cells);
        other.setByte(300, 5, static_cast<unsigned char>(loaded ^ 0xFF));
        apply(cells, other); // also rewrites the page that is not shown
        QCOMPARE(cells[300]->byte(5), static_cast<unsigned char>(loaded ^ 0xFF));
        cells[300]->reset();
        QCOMPARE(cells[300]->byte(5), loaded);
    }
};

QTEST_MAIN(tst_CharSet)
#include "tst_charset.moc"
