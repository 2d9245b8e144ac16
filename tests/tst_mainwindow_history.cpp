#include "mainwindowfixture.h"
#include "testdata.h"

#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Fixture;

class tst_MainWindowHistory : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir settingsDir;

    static QPushButton *undoButton(MainWindow *w) { return part<QPushButton>(w, "pushButtonUndo"); }
    static QPushButton *redoButton(MainWindow *w) { return part<QPushButton>(w, "pushButtonRedo"); }
    static void checkButtons(MainWindow *w, bool undo, bool redo)
    {
        QCOMPARE(undoButton(w)->isEnabled(), undo);
        QCOMPARE(redoButton(w)->isEnabled(), redo);
    }
    static QByteArray bytes(const McmChar *cell)
    {
        QByteArray b;
        for (int i = 0; i < McmChar::ByteCount; ++i)
            b.append(static_cast<char>(cell->byte(i)));
        return b;
    }
    static QByteArray filled(unsigned char v) { return QByteArray(McmChar::ByteCount, char(v)); }
    static QByteArray bytes(const CharSet &cs, int id)
    {
        QByteArray b;
        for (int i = 0; i < McmChar::ByteCount; ++i)
            b.append(static_cast<char>(cs.byte(id, i)));
        return b;
    }
    static bool save(MainWindow *w)
    {
        bool ok = false;
        QMetaObject::invokeMethod(w, "saveCharset", Q_RETURN_ARG(bool, ok));
        return ok;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(TestData::problem().isEmpty(), qPrintable(TestData::problem()));
        QVERIFY(settingsDir.isValid());
        isolateSettings(settingsDir);
    }

    void stepsUndoAndRedo()
    {
        MainWindow w;
        McmChar *cell = cellAt(&w, 3);
        checkButtons(&w, false, false);

        // Two edits, announced by the scene and by the detail view.
        emit scene(&w)->charsetChangging();
        cell->clear(0);
        QVERIFY(w.isModified());
        emit detailView(&w)->charsetChangging();
        cell->clear(2);
        checkButtons(&w, true, false);

        QTest::mouseClick(undoButton(&w), Qt::LeftButton);
        QCOMPARE(bytes(cell), filled(0x00));
        checkButtons(&w, true, true);
        QTest::mouseClick(undoButton(&w), Qt::LeftButton);
        QCOMPARE(bytes(cell), filled(0x55));
        checkButtons(&w, false, true);

        QTest::mouseClick(redoButton(&w), Qt::LeftButton);
        QCOMPARE(bytes(cell), filled(0x00));
        checkButtons(&w, true, true);

        // A new step throws the redo history away.
        emit scene(&w)->charsetChangging();
        cell->clear(1);
        checkButtons(&w, true, false);
        QTest::mouseClick(undoButton(&w), Qt::LeftButton);
        QCOMPARE(bytes(cell), filled(0x00));
        QTest::mouseClick(undoButton(&w), Qt::LeftButton);
        QCOMPARE(bytes(cell), filled(0x55));
        checkButtons(&w, false, true);
    }

    void undoAfterMoveRestoresContentsNotCells()
    {
        MainWindow w;
        McmChar *a = cellAt(&w, 0);
        McmChar *b = cellAt(&w, 1);
        a->clear(0);
        b->clear(2);

        // Exchange the two characters as a move on the page does.
        emit scene(&w)->charsetChangging();
        a->setIndex(1);
        a->updatePos();
        b->setIndex(0);
        b->updatePos();

        QTest::mouseClick(undoButton(&w), Qt::LeftButton);
        QCOMPARE(b->index(), 0);
        QCOMPARE(b->pos(), QPointF(0, 0));
        QCOMPARE(bytes(b), filled(0x00));
        QCOMPARE(a->index(), 1);
        QCOMPARE(bytes(a), filled(0xAA));
    }

    // A step taken after a save leaves the set unlike the file again.
    void stepAfterSaveMarksModified_data()
    {
        QTest::addColumn<bool>("redo");
        QTest::newRow("undo") << false;
        QTest::newRow("redo") << true;
    }
    void stepAfterSaveMarksModified()
    {
        QFETCH(bool, redo);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        MainWindow w;
        part<QLineEdit>(&w, "lineEditMcmPath")->setText(dir.filePath(QStringLiteral("font.mcm")));
        emit scene(&w)->charsetChangging();
        cellAt(&w, 3)->clear(0);
        if (redo)
            QTest::mouseClick(undoButton(&w), Qt::LeftButton);
        QVERIFY(save(&w));
        QVERIFY(!w.isModified());

        QTest::mouseClick(redo ? redoButton(&w) : undoButton(&w), Qt::LeftButton);
        QCOMPARE(bytes(cellAt(&w, 3)), filled(redo ? 0x00 : 0x55));
        QVERIFY(w.isModified());
    }

    // Undo, redo and the window's own snapshot slot rewrite the cells, never
    // their restore points: 还原 still goes back to the file.
    void applyingASnapshotKeepsRestorePoints()
    {
        const QString path = TestData::path(QStringLiteral("inav-digital_nav.mcm"));
        MainWindow w;
        QMetaObject::invokeMethod(&w, "populateScene", Q_ARG(QString, path));
        const CharSet file = snapshot(&w);
        QCOMPARE(part<QLineEdit>(&w, "lineEditMcmPath")->text(), path);
        CharSet other = file;
        for (int id = 0; id < 512; ++id)
            for (int i = 0; i < McmChar::ByteCount; ++i)
                other.setByte(id, i, static_cast<unsigned char>(~file.byte(id, i)));
        QVERIFY(QMetaObject::invokeMethod(&w, "populateScene", Q_ARG(CharSet, other)));
        QVERIFY(snapshot(&w) == other);

        auto *reset = part<QPushButton>(&w, "pushButtonResetChar");
        scene(&w)->clearSelection();
        cellAt(&w, 0)->setSelected(true);
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(bytes(cellAt(&w, 0)), bytes(file, 0));
        // The page not shown was rewritten too, and keeps its restore points as well.
        QVERIFY(showPage(&w, 1));
        scene(&w)->clearSelection();
        cellAt(&w, 5)->setSelected(true);
        QCOMPARE(bytes(cellAt(&w, 5)), bytes(other, cellAt(&w, 5)->id()));
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(bytes(cellAt(&w, 5)), bytes(file, cellAt(&w, 5)->id()));

        // Through the history: a step back applies the snapshot taken before an edit.
        emit scene(&w)->charsetChangging();
        cellAt(&w, 5)->clear(0);
        emit scene(&w)->charsetChangging();
        cellAt(&w, 5)->clear(2);
        QTest::mouseClick(undoButton(&w), Qt::LeftButton);
        QCOMPARE(bytes(cellAt(&w, 5)), filled(0x00));
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(bytes(cellAt(&w, 5)), bytes(file, cellAt(&w, 5)->id()));
    }

    // Restore points belong to the page positions: whatever moves, undos and
    // redos came between, 还原 returns every position to what it showed at
    // the last load, filler included.
    void resetReturnsEachPositionToItsLoadedBytes_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::newRow("exchange") << "exchange";
        QTest::newRow("exchange, undo") << "exchange undo";
        QTest::newRow("exchange, undo, redo") << "exchange undo redo";
        QTest::newRow("insertion, undo") << "insert undo";
        QTest::newRow("insertion, exchange, undo, undo, redo") << "insert exchange undo undo redo";
    }
    void resetReturnsEachPositionToItsLoadedBytes()
    {
        QFETCH(QString, steps);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Characters 45 and 46 of this file carry data in their filler.
        const QString source = TestData::path(QStringLiteral("inav-default.mcm"));
        QMetaObject::invokeMethod(&w, "populateScene", Q_ARG(QString, source));
        const CharSet loaded = snapshot(&w);
        QCOMPARE(loaded.byte(45, 54), 0x73);

        const QStringList list = steps.split(QLatin1Char(' '));
        for (const QString &step : list) {
            const CharSet before = snapshot(&w);
            if (step == QLatin1String("exchange"))
                dragCell(&w, 45, 47, Qt::ShiftModifier);
            else if (step == QLatin1String("insert"))
                dragCell(&w, 46, 60);
            else
                QTest::mouseClick(step == QLatin1String("undo") ? undoButton(&w) : redoButton(&w),
                                  Qt::LeftButton);
            QVERIFY2(snapshot(&w) != before, qPrintable(step));
        }

        for (int index = 0; index < 256; ++index)
            cellAt(&w, index)->setSelected(true);
        QTest::mouseClick(part<QPushButton>(&w, "pushButtonResetChar"), Qt::LeftButton);
        QVERIFY(snapshot(&w) == loaded);
    }

    void characterButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<bool>("backedUp");
        QTest::addColumn<QByteArray>("result");

        const QByteArray blank = filled(0x55);
        const QByteArray black = filled(0x00);
        const QByteArray white = filled(0xAA);
        QByteArray dot = blank;
        dot[8 * 3 + 1] = char(0x65); // a white pixel at (5, 8)
        QByteArray outlined = blank;
        outlined[7 * 3 + 1] = outlined[9 * 3 + 1] = char(0x45);
        outlined[8 * 3 + 1] = char(0x21); // black (4, 8), white (5, 8), black (6, 8)

        QTest::newRow("还原 without restore point") << "pushButtonResetChar" << 0 << black << false << black;
        QTest::newRow("还原 to the restore point") << "pushButtonResetChar" << 0 << black << true << blank;
        QTest::newRow("清空 with the cell's colour") << "pushButtonClearChar" << 1 << blank << false << blank;
        QTest::newRow("清空 to black") << "pushButtonClearChar" << 0 << blank << false << black;
        QTest::newRow("清空 to white") << "pushButtonClearChar" << 2 << blank << false << white;
        QTest::newRow("加边 without white") << "pushButtonAddEdge" << 0 << black << false << black;
        QTest::newRow("加边 around a dot") << "pushButtonAddEdge" << 0 << dot << false << outlined;
        QTest::newRow("去边 without outline") << "pushButtonRemoveEdge" << 0 << blank << false << blank;
        QTest::newRow("反色 on transparent") << "pushButtonReverseColor" << 0 << blank << false << blank;
        QTest::newRow("反色 on black") << "pushButtonReverseColor" << 0 << black << false << white;
    }
    void characterButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, colour);
        QFETCH(QByteArray, start);
        QFETCH(bool, backedUp);
        QFETCH(QByteArray, result);
        MainWindow w;
        McmChar *cell = cellAt(&w, 0);
        if (backedUp)
            cell->backup();
        for (int i = 0; i < McmChar::ByteCount; ++i)
            cell->setByte(i, static_cast<unsigned char>(start.at(i)));
        part<QComboBox>(&w, "comboBoxDrawColor")->setCurrentIndex(colour);
        auto *pushButton = w.findChild<QPushButton *>(button);
        pushButton->setEnabled(true); // the restore button waits for a load otherwise

        QTest::mouseClick(pushButton, Qt::LeftButton);
        QCOMPARE(bytes(cell), result);
        const bool changed = result != start;
        QCOMPARE(w.isModified(), changed);
        checkButtons(&w, changed, false);
        if (changed) {
            QTest::mouseClick(undoButton(&w), Qt::LeftButton);
            QCOMPARE(bytes(cell), start);
        }
    }

    void characterButtonTargets_data()
    {
        QTest::addColumn<QList<int>>("selection");
        QTest::addColumn<QList<int>>("changed");
        QTest::newRow("nothing selected: the detail cell") << QList<int>{} << QList<int>{12};
        QTest::newRow("selection without the detail cell") << QList<int>{3, 7} << QList<int>{3, 7};
        QTest::newRow("selection with the detail cell") << QList<int>{40, 12} << QList<int>{12, 40};
    }
    void characterButtonTargets()
    {
        QFETCH(QList<int>, selection);
        QFETCH(QList<int>, changed);
        MainWindow w;
        scene(&w)->clearSelection();
        cellAt(&w, 12)->setSelected(true);
        scene(&w)->clearSelection();
        QCOMPARE(detailView(&w)->currentChar(), cellAt(&w, 12));
        for (int index : std::as_const(selection))
            cellAt(&w, index)->setSelected(true);

        QTest::mouseClick(part<QPushButton>(&w, "pushButtonClearChar"), Qt::LeftButton);
        for (int index = 0; index < 256; ++index)
            QCOMPARE(bytes(cellAt(&w, index)), filled(changed.contains(index) ? 0x00 : 0x55));
        // One step for all targets.
        QTest::mouseClick(undoButton(&w), Qt::LeftButton);
        checkButtons(&w, false, true);
        for (int index : std::as_const(changed))
            QCOMPARE(bytes(cellAt(&w, index)), filled(0x55));
    }

    void addEdgeOnNeighboursIsOneStep()
    {
        MainWindow w;
        McmChar *left = cellAt(&w, 0);
        McmChar *right = cellAt(&w, 1);
        left->setPixel(11, 8, 2);
        right->setPixel(5, 8, 2);
        right->setSelected(true);
        const CharSet before = snapshot(&w);

        QTest::mouseClick(part<QPushButton>(&w, "pushButtonAddEdge"), Qt::LeftButton);
        QCOMPARE(left->pixel(10, 8), 0);
        QCOMPARE(right->pixel(4, 8), 0);
        QTest::mouseClick(undoButton(&w), Qt::LeftButton);
        checkButtons(&w, false, true);
        QCOMPARE(snapshot(&w), before);
    }
};

QTEST_MAIN(tst_MainWindowHistory)
#include "tst_mainwindow_history.moc"
