/*
 * Tests the undo and redo history of MainWindow, and how it works with the character buttons and
 * with each character's restore point. Each test drives a window through the fixture's helpers: it
 * announces steps with the scene's or detail view's charsetChangging signal, clicks the
 * 撤销/重做-style buttons found by object name, and compares cell bytes or whole CharSet snapshots.
 * Several tests keep a model of their own next to the window, such as a printed walk of the
 * history or a map of which character stands in which slot, and check the window against that
 * model after every step. A QTemporaryDir shared by the whole run holds the settings.
 */
#include "mainwindowfixture.h"
#include "mcmlines.h"
#include "testdata.h"

#include <QtTest>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace Fixture;

// Each private slot is a separate test case that builds a MainWindow of its own, so no case
// depends on what another left behind.
class tst_MainWindowHistory : public QObject
{
    Q_OBJECT

private:
    // Kept as a member so the directory passed to isolateSettings exists for the whole run, not
    // just for initTestCase.
    QTemporaryDir settingsDir;

    static QPushButton *undoButton(MainWindow *w) { return part<QPushButton>(w, "pushButtonUndo"); }
    static QPushButton *redoButton(MainWindow *w) { return part<QPushButton>(w, "pushButtonRedo"); }
    // Checks both buttons' enabled state, which is how the tests read whether there is anything
    // left to undo or redo.
    static void checkButtons(MainWindow *w, bool undo, bool redo)
    {
        QCOMPARE(undoButton(w)->isEnabled(), undo);
        QCOMPARE(redoButton(w)->isEnabled(), redo);
    }
    // Reads only the first McmChar::ByteCount bytes of the cell, so filler bytes never take part
    // in comparisons made with this helper.
    static QByteArray bytes(const McmChar *cell)
    {
        QByteArray b;
        for (int i = 0; i < McmChar::ByteCount; ++i)
            b.append(static_cast<char>(cell->byte(i)));
        return b;
    }
    // A whole glyph with every byte set to v. The tests use 0x55 for a blank cell, 0x00 for black
    // and 0xAA for white.
    static QByteArray filled(unsigned char v) { return QByteArray(McmChar::ByteCount, char(v)); }
    static QByteArray bytes(const CharSet &cs, int id)
    {
        QByteArray b;
        for (int i = 0; i < McmChar::ByteCount; ++i)
            b.append(static_cast<char>(cs.byte(id, i)));
        return b;
    }
    // A character's 64 bytes, filler included.
    static QByteArray record(const CharSet &cs, int id)
    {
        QByteArray b;
        for (int i = 0; i < McmChar::RecordBytes; ++i)
            b.append(static_cast<char>(cs.byte(id, i)));
        return b;
    }
    // The 512 characters of an MCM file as its digit lines spell them.
    static QList<QByteArray> fileRecords(const QString &path)
    {
        QFile f(path);
        // A missing file stops the whole run, because every later comparison would be meaningless.
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        const QList<QByteArray> lines = strippedLines(f.readAll());
        QList<QByteArray> records;
        for (int id = 0; id < 512; ++id) {
            QByteArray b;
            for (int k = 0; k < McmChar::RecordBytes; ++k)
                b.append(static_cast<char>(lines.value(1 + id * 64 + k).toInt(nullptr, 2)));
            records.append(b);
        }
        return records;
    }
    // Calls the slot by name through the meta-object. ok stays false if the invocation itself
    // fails, so the caller sees that as a failed save.
    static bool save(MainWindow *w)
    {
        bool ok = false;
        QMetaObject::invokeMethod(w, "saveCharset", Q_RETURN_ARG(bool, ok));
        return ok;
    }

private slots:
    void initTestCase()
    {
        // Stops before any window is built if the test data reports a problem, and prints that
        // problem as the message.
        QVERIFY2(TestData::problem().isEmpty(), qPrintable(TestData::problem()));
        QVERIFY(settingsDir.isValid());
        isolateSettings(settingsDir);
    }

    void stepsUndoAndRedo()
    {
        // The cell starts blank (0x55) and there is no history, so both buttons are disabled.
        MainWindow w;
        McmChar *cell = cellAt(&w, 3);
        checkButtons(&w, false, false);

        // Two edits, announced by the scene and by the detail view.
        emit scene(&w)->charsetChangging();
        cell->clear(0);
        QVERIFY(w.isModified());
        // The second step is announced by the detail view rather than the scene, which shows that
        // both sources feed the same history.
        emit detailView(&w)->charsetChangging();
        cell->clear(2);
        checkButtons(&w, true, false);

        // The first undo goes back to the state before clear(2), which is the black left by
        // clear(0), and it opens a redo step.
        QTest::mouseClick(undoButton(&w), Qt::LeftButton);
        QCOMPARE(bytes(cell), filled(0x00));
        checkButtons(&w, true, true);
        QTest::mouseClick(undoButton(&w), Qt::LeftButton);
        QCOMPARE(bytes(cell), filled(0x55));
        checkButtons(&w, false, true);

        // Redo reapplies the first edit only. Redo history still holds the second edit, so both
        // buttons stay enabled.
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

    // Each edit blackens a cell of its own through 清空 (A cell 1, B cell 2,
    // C cell 3); undo and redo are clicks on the buttons, which do nothing
    // while disabled. After every step the history the buttons can walk is
    // compared: the sets from the oldest to the newest, "-" for the set with
    // no edit, the one shown in brackets.
    void historySteps_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("history");
        QTest::newRow("edit, edit, undo, undo, new edit")
            << QStringList{"edit A", "edit B", "undo", "undo", "edit C"}
            << QStringList{"- [A]", "- A [AB]", "- [A] AB", "[-] A AB", "- [C]"};
        QTest::newRow("edit, edit, undo, new edit, undo, redo, redo")
            << QStringList{"edit A", "edit B", "undo", "edit C", "undo", "redo", "redo"}
            << QStringList{"- [A]", "- A [AB]", "- [A] AB", "- A [AC]", "- [A] AC", "- A [AC]",
                           "- A [AC]"};
        QTest::newRow("edit, undo, redo, new edit")
            << QStringList{"edit A", "undo", "redo", "edit B"}
            << QStringList{"- [A]", "[-] A", "- [A]", "- A [AB]"};
        QTest::newRow("nothing to step")
            << QStringList{"undo", "redo", "edit A", "redo", "undo", "undo"}
            << QStringList{"[-]", "[-]", "- [A]", "- [A]", "[-] A", "[-] A"};
    }
    void historySteps()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, history);
        QCOMPARE(steps.size(), history.size());
        MainWindow w;
        // Index 0 makes 清空 blacken a cell, which is what shown() tests for.
        part<QComboBox>(&w, "comboBoxDrawColor")->setCurrentIndex(0);
        const QString letters = QStringLiteral("ABC");
        // Lists the letters of cells 1 to 3 that are fully black, in A, B, C order, or "-" when
        // none are.
        auto shown = [&] {
            QString set;
            for (int i = 0; i < letters.size(); ++i)
                if (bytes(cellAt(&w, i + 1)) == filled(0x00))
                    set += letters[i];
            return set.isEmpty() ? QStringLiteral("-") : set;
        };
        // Clicks `button` while it is enabled, noting each set shown, then
        // `back` as often, to where it started.
        auto stepAll = [&](QPushButton *button, QPushButton *back) {
            QStringList seen;
            // The cap of 20 clicks keeps a button that never disables from looping forever. The
            // clicks back afterwards restore the window to the point where the walk began.
            while (button->isEnabled() && seen.size() < 20) {
                QTest::mouseClick(button, Qt::LeftButton);
                seen.append(shown());
            }
            for (qsizetype i = 0; i < seen.size(); ++i)
                QTest::mouseClick(back, Qt::LeftButton);
            return seen;
        };
        // Undo sets are gathered newest first, so they are reversed to run oldest first. Because
        // stepAll returns to the start, the redo walk begins from the current state too, and the
        // whole walk leaves the history as it found it.
        auto walk = [&] {
            const QString now = QLatin1Char('[') + shown() + QLatin1Char(']');
            QStringList sets = stepAll(undoButton(&w), redoButton(&w));
            std::reverse(sets.begin(), sets.end());
            sets << now << stepAll(redoButton(&w), undoButton(&w));
            return sets.join(QLatin1Char(' '));
        };

        for (int k = 0; k < steps.size(); ++k) {
            const QStringList step = steps[k].split(QLatin1Char(' '));
            // Each edit selects just one cell, letter A being cell 1, and clears it with 清空, so
            // each edit is a single history step.
            if (step[0] == QLatin1String("edit")) {
                scene(&w)->clearSelection();
                cellAt(&w, int(letters.indexOf(step[1])) + 1)->setSelected(true);
                QTest::mouseClick(part<QPushButton>(&w, "pushButtonClearChar"), Qt::LeftButton);
            } else if (step[0] == QLatin1String("undo")) {
                QTest::mouseClick(undoButton(&w), Qt::LeftButton);
            } else if (step[0] == QLatin1String("redo")) {
                QTest::mouseClick(redoButton(&w), Qt::LeftButton);
            } else {
                // A typo in a data row fails loudly instead of being skipped.
                QFAIL(qPrintable(QStringLiteral("unknown step ") + steps[k]));
            }
            // The walk runs after every step, not just the last, so a wrong intermediate history
            // is reported along with its step number.
            const QString walked = walk();
            QVERIFY2(walked == history[k],
                     qPrintable(QStringLiteral("after %1 (step %2): %3 instead of %4")
                                    .arg(steps[k])
                                    .arg(k)
                                    .arg(walked, history[k])));
        }
    }

    void undoAfterMoveRestoresContentsNotCells()
    {
        MainWindow w;
        McmChar *a = cellAt(&w, 0);
        McmChar *b = cellAt(&w, 1);
        // These clears come before any charsetChangging signal, so they set up distinct contents
        // (a black, b white) without becoming a history step.
        a->clear(0);
        b->clear(2);

        // Exchange the two characters as a move on the page does.
        emit scene(&w)->charsetChangging();
        a->setIndex(1);
        a->updatePos();
        b->setIndex(0);
        b->updatePos();

        // Undo rewrites bytes by slot and does not move cells back. b stays at index 0 and
        // position (0,0) but now holds the black that was at slot 0 before the move, and a, still
        // at index 1, holds white.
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
        // Both rows show that saving does not clear the history, and that stepping across the
        // saved state marks the window modified again.
        QFETCH(bool, redo);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        MainWindow w;
        // Setting the path field decides where saveCharset writes, and the file lands inside this
        // case's temporary directory.
        part<QLineEdit>(&w, "lineEditMcmPath")->setText(dir.filePath(QStringLiteral("font.mcm")));
        emit scene(&w)->charsetChangging();
        cellAt(&w, 3)->clear(0);
        // In the redo row the edit is undone before the save, so the file holds the blank cell and
        // a redo step remains to take after it.
        if (redo)
            QTest::mouseClick(undoButton(&w), Qt::LeftButton);
        QVERIFY(save(&w));
        QVERIFY(!w.isModified());

        QTest::mouseClick(redo ? redoButton(&w) : undoButton(&w), Qt::LeftButton);
        // The undo row returns to blank 0x55 and the redo row to black 0x00. Either way the set
        // now differs from the saved file.
        QCOMPARE(bytes(cellAt(&w, 3)), filled(redo ? 0x00 : 0x55));
        QVERIFY(w.isModified());
    }

    // Undo, redo and the window's own snapshot slot rewrite the cells' bytes;
    // with no move between, every character stays put with its restore point,
    // and 还原 still goes back to the file.
    void applyingASnapshotKeepsRestorePoints()
    {
        const QString path = TestData::path(QStringLiteral("inav-digital_nav.mcm"));
        MainWindow w;
        // Loading by path sets the restore points and the path field, which the comparison two
        // lines down confirms.
        QMetaObject::invokeMethod(&w, "populateScene", Q_ARG(QString, path));
        const CharSet file = snapshot(&w);
        QCOMPARE(part<QLineEdit>(&w, "lineEditMcmPath")->text(), path);
        // Inverts only the first ByteCount bytes of every character, leaving filler as it was, so
        // every glyph differs from the file.
        CharSet other = file;
        for (int id = 0; id < 512; ++id)
            for (int i = 0; i < McmChar::ByteCount; ++i)
                other.setByte(id, i, static_cast<unsigned char>(~file.byte(id, i)));
        // The CharSet overload of populateScene applies a snapshot. The check that follows shows
        // it replaced the whole set.
        QVERIFY(QMetaObject::invokeMethod(&w, "populateScene", Q_ARG(CharSet, other)));
        QVERIFY(snapshot(&w) == other);

        auto *reset = part<QPushButton>(&w, "pushButtonResetChar");
        scene(&w)->clearSelection();
        cellAt(&w, 0)->setSelected(true);
        QTest::mouseClick(reset, Qt::LeftButton);
        // Resetting cell 0 yields the file's bytes rather than the applied snapshot's, so applying
        // the snapshot kept the restore point.
        QCOMPARE(bytes(cellAt(&w, 0)), bytes(file, 0));
        // The page not shown was rewritten too, and keeps its restore points as well.
        QVERIFY(showPage(&w, 1));
        scene(&w)->clearSelection();
        cellAt(&w, 5)->setSelected(true);
        // Looking up the id through the cell, not by assuming 256 + 5, checks the second page's
        // cell against its own character.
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

    // 还原 gives every slot back the last loaded or saved glyph, filler
    // included, of the character standing there, whatever moves, undos, redos
    // and saves came between, on either page; no other slot changes. The
    // expected bytes are read from the files themselves, and where each
    // character stands is followed by a model of the moves kept here.
    void resetRestoresTheCharacterStandingThere_data()
    {
        QTest::addColumn<QStringList>("steps");
        // page N shows page N; edit S whitens slot S; swap S,.. T exchanges the
        // listed slots by the offset that takes the first to T (Shift-drag);
        // insert S,.. T moves them behind slot T; save writes all 512, and
        // save undo steps back while the file is being written.
        const auto row = [](const char *name, const char *steps) {
            QTest::newRow(name) << QString::fromLatin1(steps).split(QLatin1Char(';'));
        };
        row("exchange", "swap 45 47");
        row("exchange, undo", "swap 45 47;undo");
        row("exchange, undo, redo", "swap 45 47;undo;redo");
        row("edit, exchange, undo, undo, redo, redo",
            "edit 45;swap 45 47;undo;undo;redo;redo");
        row("insert one", "insert 46 60");
        row("insert one, undo", "insert 46 60;undo");
        row("insert several", "insert 44,45,46 100");
        row("insert several, undo, redo", "insert 44,45,46 100;undo;redo");
        row("insert, exchange, undo, undo, redo", "insert 46 60;swap 45 47;undo;undo;redo");
        row("exchange several, undo", "swap 45,46 61;undo");
        row("edit, exchange, save, undo, undo",
            "edit 45;swap 45 47;save;undo;undo");
        row("insert several, save, undo, redo",
            "edit 46;insert 44,45,46 100;save;undo;redo");
        row("exchange, save, exchange, save, undo, undo",
            "edit 47;swap 45 47;save;edit 47;swap 47 30;save;undo;undo;undo");
        row("insert, undo, exchange", "insert 46 60;undo;swap 45 47");
        row("edit, exchange, undo during the save, redo", "edit 45;swap 45 47;save undo;redo");
        row("insert several, edit, undo during the save, undo",
            "insert 44,45,46 100;edit 101;save undo;undo");
        row("page 2: exchange, undo, redo", "page 2;swap 64 70;undo;redo");
        row("page 2: edit, insert several, save, undo, undo",
            "page 2;edit 65;insert 64,65 90;save;undo;undo");
        row("both pages: exchange, insert, undo, undo, redo",
            "swap 45 47;page 2;insert 64,65 90;undo;undo;redo");
        row("both pages: insert, save, exchange, undo, undo",
            "page 2;insert 70 80;page 1;save;swap 45 47;page 2;undo;undo");
    }
    void resetRestoresTheCharacterStandingThere()
    {
        QFETCH(QStringList, steps);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(QStringLiteral("saved.mcm"));
        // Characters 45 and 46 of this file carry data in their filler.
        // Characters 45 and 46 of this file carry data in their filler.
        const QString source = TestData::path(QStringLiteral("inav-default.mcm"));
        MainWindow w;
        // The window is shown and exposed because dragCell moves cells with the mouse, which needs
        // a mapped window.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QMetaObject::invokeMethod(&w, "populateScene", Q_ARG(QString, source));

        // Characters are named by the id they had in the file. standing[id] is
        // the character at id; glyph and restore are by character.
        struct Arrangement
        {
            QList<int> standing;
            QList<QByteArray> glyph;
        };
        Arrangement now;
        QList<QByteArray> restore = fileRecords(source);
        // Checks one known byte of character 45 in the file, so a change to the data file shows up
        // here rather than as a puzzling failure later.
        QCOMPARE(restore.at(45).at(54), char(0x73));
        for (int id = 0; id < 512; ++id)
            now.standing.append(id);
        now.glyph = restore;
        QStack<Arrangement> undone;
        QStack<Arrangement> redone;
        int page = 0;
        // Slot numbers in the rows are within the page shown, so page 2 adds 256 to each.
        auto idOf = [&](const QString &slot) { return page * 256 + slot.toInt(); };

        // Mirrors the window's history: the button must be enabled exactly when the model has an
        // entry to step to. A click on a disabled button is still made, and then the model is left
        // unchanged.
        auto stepHistory = [&](bool undo) {
            QStack<Arrangement> &from = undo ? undone : redone;
            QStack<Arrangement> &to = undo ? redone : undone;
            QPushButton *button = undo ? undoButton(&w) : redoButton(&w);
            QCOMPARE(button->isEnabled(), !from.isEmpty());
            QTest::mouseClick(button, Qt::LeftButton);
            // Stepping saves the current arrangement on the opposite stack, just as the window
            // makes an undone step redoable.
            if (!from.isEmpty()) {
                to.push(now);
                now = from.pop();
            }
        };

        for (const QString &step : std::as_const(steps)) {
            const QStringList words = step.split(QLatin1Char(' '));
            const QString verb = words.at(0);
            if (verb == QLatin1String("page")) {
                page = words.at(1).toInt() - 1;
                auto *pageButton = part<QPushButton>(&w, "pushButtonPage");
                // The page button is toggled only when its checked state does not already match
                // the wanted page, so "page 1" when already on page 1 does nothing.
                if (pageButton->isChecked() != (page == 1))
                    QTest::mouseClick(pageButton, Qt::LeftButton);
                QCOMPARE(cellAt(&w, 0)->pageIndex(), page);
                continue;
            }
            if (verb == QLatin1String("save")) {
                // "save undo": an undo comes while the file is being written.
                const Arrangement written = now;
                // A plain save starts as already done, so the timer never steps. "save undo"
                // starts false, and the timer fires one undo at the first timeout after the path
                // field shows the text the window puts there while writing.
                bool undoneDuringWrite = words.size() < 2;
                QTimer during;
                connect(&during, &QTimer::timeout, &w, [&] {
                    if (!undoneDuringWrite
                        && part<QLineEdit>(&w, "lineEditMcmPath")->text()
                                   == QStringLiteral("正在保存字库...")) {
                        undoneDuringWrite = true;
                        stepHistory(true);
                    }
                });
                // A zero-interval timer fires whenever the event loop runs, so the undo can only
                // land if saving lets events through while the field shows that text.
                during.start(0);
                part<QLineEdit>(&w, "lineEditMcmPath")->setText(target);
                QVERIFY(save(&w));
                during.stop();
                QVERIFY(undoneDuringWrite);
                const QList<QByteArray> saved = fileRecords(target);
                // Each slot in the file must hold the glyph of the character standing there at
                // save time, and that saved record, filler included, becomes the character's new
                // restore point.
                for (int id = 0; id < 512; ++id) {
                    QCOMPARE(saved.at(id), written.glyph.at(written.standing.at(id)));
                    restore[written.standing.at(id)] = saved.at(id);
                }
                continue;
            }
            if (verb == QLatin1String("undo") || verb == QLatin1String("redo")) {
                stepHistory(verb == QLatin1String("undo"));
                continue;
            }

            // A new step pushes the current arrangement and clears redo, matching the way a new
            // edit drops the window's redo history.
            undone.push(now);
            redone.clear();
            QList<int> ids;
            const QStringList listed = words.at(1).split(QLatin1Char(','));
            for (const QString &slot : listed)
                ids.append(idOf(slot));
            scene(&w)->clearSelection();
            for (int id : std::as_const(ids))
                cellAt(&w, id % 256)->setSelected(true);
            if (verb == QLatin1String("edit")) {
                // Index 2 makes 清空 whiten. Only the first listed slot's character is changed in
                // the model, and only its first ByteCount bytes, so its filler stays.
                part<QComboBox>(&w, "comboBoxDrawColor")->setCurrentIndex(2);
                QTest::mouseClick(part<QPushButton>(&w, "pushButtonClearChar"), Qt::LeftButton);
                QByteArray &glyph = now.glyph[now.standing.at(ids.first())];
                glyph.replace(0, McmChar::ByteCount, QByteArray(McmChar::ByteCount, char(0xAA)));
                continue;
            }
            const int to = idOf(words.at(2));
            if (verb == QLatin1String("swap")) {
                dragCell(&w, ids.first() % 256, to % 256, Qt::ShiftModifier);
                // d is the offset from the first slot to the target, and each listed slot trades
                // places with the slot d lower. For example, swap 45 47 gives d = -2, exchanging
                // slots 45 and 47.
                const int d = ids.first() - to;
                for (int id : std::as_const(ids))
                    now.standing.swapItemsAt(id, id - d);
            } else {
                dragCell(&w, ids.first() % 256, to % 256);
                // The page's characters in slot order: the moved ones leave,
                // then go in behind the character that stood at the target.
                QList<int> order = now.standing.mid(page * 256, 256);
                QList<int> moved;
                for (int id : std::as_const(ids))
                    moved.append(now.standing.at(id));
                for (int c : std::as_const(moved))
                    order.removeOne(c);
                const int behind = order.indexOf(now.standing.at(to)) + 1;
                for (int k = 0; k < moved.size(); ++k)
                    order.insert(behind + k, moved.at(k));
                for (int i = 0; i < 256; ++i)
                    now.standing[page * 256 + i] = order.at(i);
            }
        }

        // The set shows what the model says: every slot its character's glyph.
        const CharSet shown = snapshot(&w);
        for (int id = 0; id < 512; ++id)
            QVERIFY2(record(shown, id) == now.glyph.at(now.standing.at(id)),
                     qPrintable(QString::number(id)));

        // Each reset is checked against the set as it stands, with only that slot replaced by the
        // restore point of the character standing there. Comparing the whole set shows that no
        // other slot changed, and earlier resets build up in the expected set.
        for (int p = 0; p < 2; ++p) {
            QVERIFY(showPage(&w, p));
            for (int slot = 0; slot < 256; ++slot) {
                const int id = p * 256 + slot;
                scene(&w)->clearSelection();
                cellAt(&w, slot)->setSelected(true);
                CharSet expected = snapshot(&w);
                const QByteArray &point = restore.at(now.standing.at(id));
                for (int i = 0; i < McmChar::RecordBytes; ++i)
                    expected.setByte(id, i, static_cast<unsigned char>(point.at(i)));
                QTest::mouseClick(part<QPushButton>(&w, "pushButtonResetChar"), Qt::LeftButton);
                QVERIFY2(snapshot(&w) == expected,
                         qPrintable(QStringLiteral("slot %1, character %2")
                                            .arg(id)
                                            .arg(now.standing.at(id))));
            }
        }
    }

    void characterButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<bool>("backedUp");
        QTest::addColumn<QByteArray>("result");

        // Named byte patterns for the rows. drawn() builds a glyph from the picture rows; '#' and
        // 'o' mark pixels the comments here call black and white.
        const QByteArray blank = filled(0x55);
        const QByteArray black = filled(0x00);
        const QByteArray white = filled(0xAA);
        const QByteArray dot = drawn(7, {"............",
                                         ".....o......",
                                         "............"});
        const QByteArray outlined = drawn(7, {".....#......",
                                              "....#o#.....",
                                              ".....#......"});
        // Black away from white is no outline.
        const QByteArray outlinedAndApart = drawn(7, {".....#......",
                                                      "....#o#...#.",
                                                      ".....#......"});
        const QByteArray apart = drawn(7, {"............",
                                           ".....o....#.",
                                           "............"});

        // Without a restore point, 还原 leaves the black cell as it is. After backup() it returns
        // the blank saved before the cell was blackened.
        QTest::newRow("还原 without restore point") << "pushButtonResetChar" << 0 << black << false << black;
        QTest::newRow("还原 to the restore point") << "pushButtonResetChar" << 0 << black << true << blank;
        // Colour index 1 with a blank start gives no change, so no step is recorded and the window
        // stays unmodified.
        QTest::newRow("清空 with the cell's colour") << "pushButtonClearChar" << 1 << blank << false << blank;
        QTest::newRow("清空 to black") << "pushButtonClearChar" << 0 << blank << false << black;
        QTest::newRow("清空 to white") << "pushButtonClearChar" << 2 << blank << false << white;
        QTest::newRow("加边 without white") << "pushButtonAddEdge" << 0 << black << false << black;
        QTest::newRow("加边 around a dot") << "pushButtonAddEdge" << 0 << dot << false << outlined;
        QTest::newRow("去边 without outline") << "pushButtonRemoveEdge" << 0 << dot << false << dot;
        QTest::newRow("去边 of an outline") << "pushButtonRemoveEdge" << 0 << outlinedAndApart << false
                                          << apart;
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
        // backup() runs before the bytes are set, so the restore point is the cell's starting
        // blank content.
        if (backedUp)
            cell->backup();
        // Bytes are written directly to the cell, outside the history, so the only step possible
        // is the button's own.
        for (int i = 0; i < McmChar::ByteCount; ++i)
            cell->setByte(i, static_cast<unsigned char>(start.at(i)));
        part<QComboBox>(&w, "comboBoxDrawColor")->setCurrentIndex(colour);
        auto *pushButton = w.findChild<QPushButton *>(button);
        pushButton->setEnabled(true); // the restore button waits for a load otherwise

        QTest::mouseClick(pushButton, Qt::LeftButton);
        QCOMPARE(bytes(cell), result);
        // A button that leaves the bytes unchanged must neither mark the window modified nor add
        // an undo step. One that changes them adds exactly one step, which undo reverses.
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
        // The targets are the selected cells when there are any, otherwise the detail view's cell.
        // A selection without cell 12 leaves cell 12 untouched.
        QTest::newRow("selection with the detail cell") << QList<int>{40, 12} << QList<int>{12, 40};
    }
    void characterButtonTargets()
    {
        QFETCH(QList<int>, selection);
        QFETCH(QList<int>, changed);
        MainWindow w;
        // Selecting cell 12 and then clearing the selection leaves it as the detail view's current
        // character with nothing selected, which the next line confirms.
        scene(&w)->clearSelection();
        cellAt(&w, 12)->setSelected(true);
        scene(&w)->clearSelection();
        QCOMPARE(detailView(&w)->currentChar(), cellAt(&w, 12));
        for (int index : std::as_const(selection))
            cellAt(&w, index)->setSelected(true);

        QTest::mouseClick(part<QPushButton>(&w, "pushButtonClearChar"), Qt::LeftButton);
        // Every cell on the page is checked, so a target outside the expected set would show up as
        // well.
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
        // Pixels are set directly, outside the history. Column 11 is the left cell's last and
        // column 5 lies inside the right cell, with only the right cell selected.
        left->setPixel(11, 8, 2);
        right->setPixel(5, 8, 2);
        right->setSelected(true);
        const CharSet before = snapshot(&w);

        QTest::mouseClick(part<QPushButton>(&w, "pushButtonAddEdge"), Qt::LeftButton);
        // After the click both cells hold a black pixel beside their white one, yet the next check
        // shows one undo restores the whole snapshot and leaves nothing more to undo.
        QCOMPARE(left->pixel(10, 8), 0);
        QCOMPARE(right->pixel(4, 8), 0);
        QTest::mouseClick(undoButton(&w), Qt::LeftButton);
        checkButtons(&w, false, true);
        QCOMPARE(snapshot(&w), before);
    }
};

QTEST_MAIN(tst_MainWindowHistory)
#include "tst_mainwindow_history.moc"
