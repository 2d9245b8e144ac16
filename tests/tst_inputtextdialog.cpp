/*
 * Tests InputTextDialog: it sends its full text after each edit, reports the start rule from its
 * two radio buttons, and sends save or delete before hiding itself. Some tests connect the dialog
 * to the MyScene held by a PageScene, using the same signal-to-slot pairs each time. Those tests
 * then check which cells got white pixels through hasWhite. initTestCase runs
 * Startup::prepareApplication once before any test, and the child() helper stops the run with
 * qFatal when a named widget is missing.
 */
#include "inputtextdialog.h"
#include "pagescene.h"
#include "startup.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

class tst_InputTextDialog : public QObject
{
    Q_OBJECT

private:
    template<typename T>
    static T *child(InputTextDialog &d, const char *name)
    {
        T *w = d.findChild<T *>(name);
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }

    static QTextEdit *textBox(InputTextDialog &d) { return child<QTextEdit>(d, "textEditInput"); }

    // Connects each of the three dialog signals to the scene slot of the same name, so typing and
    // saving reach the scene without a main window.
    static void connectToScene(InputTextDialog &d, MyScene &scene)
    {
        connect(&d, &InputTextDialog::inputTextChanged, &scene, &MyScene::inputTextChanged);
        connect(&d, &InputTextDialog::saveInputText, &scene, &MyScene::saveInputText);
        connect(&d, &InputTextDialog::fromZero, &scene, &MyScene::fromZero);
    }
private slots:
    void initTestCase()
    {
        Startup::prepareApplication(*qApp);
    }

    // Each keystroke sends the whole text so far, "A" and then "AB", not just the new character.
    void typingSendsEveryChange()
    {
        InputTextDialog dialog;
        dialog.show();
        QSignalSpy texts(&dialog, &InputTextDialog::inputTextChanged);
        QTest::keyClicks(textBox(dialog), "AB");
        QCOMPARE(texts.count(), 2);
        QCOMPARE(texts.at(0).at(0).toString(), QString("A"));
        QCOMPARE(texts.at(1).at(0).toString(), QString("AB"));

        // Tab and Return are typed into the text; wrapping at sixteen columns adds nothing.
        QTest::keyClick(textBox(dialog), Qt::Key_Tab);
        QTest::keyClicks(textBox(dialog), "C");
        QTest::keyClick(textBox(dialog), Qt::Key_Return);
        QTest::keyClicks(textBox(dialog), "DEFGHIJKLMNOPQRSTUVWXYZ");
        // The tab and the line break survive exactly as typed, and no extra break appears after
        // sixteen characters.
        QCOMPARE(texts.last().at(0).toString(), QString("AB\tC\nDEFGHIJKLMNOPQRSTUVWXYZ"));

        texts.clear();
        // Clear sends exactly one signal, carrying an empty string.
        QTest::mouseClick(child<QPushButton>(dialog, "pushButtonClear"), Qt::LeftButton);
        QCOMPARE(texts.count(), 1);
        QCOMPARE(texts.at(0).at(0).toString(), QString());
    }

    // The current-position button starts checked. A signal goes out only when the checked button
    // changes: true for the zero button, false for current, and nothing when the zero button is
    // clicked a second time.
    void radioButtonsSendStartRule()
    {
        InputTextDialog dialog;
        dialog.show();
        auto *zero = child<QRadioButton>(dialog, "radioButtonZero");
        auto *current = child<QRadioButton>(dialog, "radioButtonCurrent");
        QVERIFY(current->isChecked());
        QSignalSpy rule(&dialog, &InputTextDialog::fromZero);
        QTest::mouseClick(zero, Qt::LeftButton);
        QCOMPARE(rule.count(), 1);
        QCOMPARE(rule.at(0).at(0).toBool(), true);
        QTest::mouseClick(zero, Qt::LeftButton);
        QCOMPARE(rule.count(), 1);
        QTest::mouseClick(current, Qt::LeftButton);
        QCOMPARE(rule.count(), 2);
        QCOMPARE(rule.at(1).at(0).toBool(), false);
    }

    void saveAndDeleteSignalBeforeHiding_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("save");
        QTest::newRow("save") << "pushButtonSave" << true;
        QTest::newRow("delete") << "pushButtonDelete" << false;
    }
    // The slot records the argument and whether the dialog was visible when the signal arrived.
    // One signal, sent while the dialog is still shown, followed by hiding, is the required order.
    void saveAndDeleteSignalBeforeHiding()
    {
        QFETCH(QString, button);
        QFETCH(bool, save);
        InputTextDialog dialog;
        dialog.show();
        QList<bool> sent;
        bool visibleWhenSent = false;
        connect(&dialog, &InputTextDialog::saveInputText, this, [&](bool s) {
            sent << s;
            visibleWhenSent = dialog.isVisible();
        });
        QTest::mouseClick(child<QPushButton>(dialog, qPrintable(button)), Qt::LeftButton);
        QCOMPARE(sent, QList<bool>{save});
        QVERIFY(visibleWhenSent);
        QVERIFY(!dialog.isVisible());
    }

    // addInputText puts the scene into text input before typing starts. Escape hides the dialog
    // without sending saveInputText. Both the text and the scene's input mode survive, so Save
    // after showing the dialog again still fills cells 0 and 1.
    void escapeHidesAndKeepsPreview()
    {
        PageScene page;
        InputTextDialog dialog;
        connectToScene(dialog, page.scene);
        QSignalSpy saves(&dialog, &InputTextDialog::saveInputText);
        dialog.show();
        page.scene.addInputText();
        QTest::keyClicks(textBox(dialog), "AB");
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(saves.count(), 0);

        dialog.show();
        QCOMPARE(textBox(dialog)->toPlainText(), QString("AB"));
        // The mode stayed on: Save still writes the text typed before.
        QTest::mouseClick(child<QPushButton>(dialog, "pushButtonSave"), Qt::LeftButton);
        QVERIFY(hasWhite(page.cells[0]));
        QVERIFY(hasWhite(page.cells[1]));
    }

    // Typing "A", a tab, "B", a line break and "C" fills cell 0, leaves cell 1 empty for the tab,
    // fills cell 2 and leaves cell 3 empty. The line break moves to cell 16, the start of the next
    // row of sixteen cells.
    void typedTabSkipsCell()
    {
        PageScene page;
        InputTextDialog dialog;
        connectToScene(dialog, page.scene);
        dialog.show();
        page.scene.addInputText();
        QTest::keyClicks(textBox(dialog), "A");
        QTest::keyClick(textBox(dialog), Qt::Key_Tab);
        QTest::keyClicks(textBox(dialog), "B");
        QTest::keyClick(textBox(dialog), Qt::Key_Return);
        QTest::keyClicks(textBox(dialog), "C");
        QTest::mouseClick(child<QPushButton>(dialog, "pushButtonSave"), Qt::LeftButton);
        QVERIFY(hasWhite(page.cells[0]));
        QVERIFY(!hasWhite(page.cells[1]));
        QVERIFY(hasWhite(page.cells[2]));
        QVERIFY(!hasWhite(page.cells[3]));
        QVERIFY(hasWhite(page.cells[16]));
    }

    // Builds twelve rows, each of the six controls with Return and with keypad Enter, named
    // through addRow's format string.
    void returnKeepsTheText_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("key");
        const char *controls[] = {"textEditInput", "radioButtonZero", "radioButtonCurrent",
                                  "pushButtonClear", "pushButtonSave", "pushButtonDelete"};
        for (const char *control : controls) {
            QTest::addRow("%s, Return", control) << QString(control) << int(Qt::Key_Return);
            QTest::addRow("%s, Enter", control) << QString(control) << int(Qt::Key_Enter);
        }
    }
    // The window must be exposed before setFocus can take effect, which the focusWidget check
    // confirms. The spies are created after "AB" is typed, so they count only the key under test.
    void returnKeepsTheText()
    {
        QFETCH(QString, control);
        QFETCH(int, key);
        InputTextDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClicks(textBox(dialog), "AB");
        QSignalSpy texts(&dialog, &InputTextDialog::inputTextChanged);
        QSignalSpy saves(&dialog, &InputTextDialog::saveInputText);
        QWidget *focus = child<QWidget>(dialog, qPrintable(control));
        focus->setFocus();
        QCOMPARE(dialog.focusWidget(), focus);
        QTest::keyClick(focus, Qt::Key(key));
        // Return in the text box types a line break; anywhere else it does nothing.
        const QString kept = focus == textBox(dialog) ? QStringLiteral("AB\n") : QStringLiteral("AB");
        QCOMPARE(textBox(dialog)->toPlainText(), kept);
        QCOMPARE(texts.count(), focus == textBox(dialog) ? 1 : 0);
        QCOMPARE(saves.count(), 0);
        QVERIFY(dialog.isVisible());
    }
};

// QTEST_MAIN builds the application and runs each private slot in turn.
QTEST_MAIN(tst_InputTextDialog)
#include "tst_inputtextdialog.moc"
