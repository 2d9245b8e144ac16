/*
 * Tests EditImageDialog by clicking and typing on its named child widgets and checking the signals
 * it sends. SignalLog connects to each dialog signal and turns every emission into one text entry,
 * kept in emission order. Each test compares what take() returns against expected strings. init()
 * builds, logs and shows a fresh dialog before every test function and every data row, and
 * cleanup() deletes both afterwards. ConstructionLog attaches a SignalLog from inside a dialog's
 * constructor, so signals sent while the form is built are also caught. The child() helper stops
 * the whole run with qFatal when a named widget is missing.
 */
#include "editimagedialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

// Records every signal of the dialog, in the order they were emitted.
class SignalLog : public QObject
{
public:
    // The connections use this as their context object, so deleting the log drops every one of
    // them. The helper b writes booleans as the words true and false, so entries match the test
    // strings literally, for example eraserTool(true,0,2).
    explicit SignalLog(EditImageDialog *dialog)
    {
        auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
        // Sends the on state and an eyedropper id. The data rows show white as 2, grey as 1 and
        // black as 0, with (false,0) when a non-eyedropper tool is chosen.
        connect(dialog, &EditImageDialog::eyedropperSwitch, this, [this, b](bool on, int id) {
            entries << QStringLiteral("eyedropperSwitch(%1,%2)").arg(b(on)).arg(id);
        });
        connect(dialog, &EditImageDialog::eyedropperColorRange, this,
                [this](int n) { entries << QStringLiteral("eyedropperColorRange(%1)").arg(n); });
        connect(dialog, &EditImageDialog::reverseColor, this,
                [this] { entries << QStringLiteral("reverseColor()"); });
        connect(dialog, &EditImageDialog::keepRadio, this,
                [this, b](bool on) { entries << QStringLiteral("keepRadio(%1)").arg(b(on)); });
        connect(dialog, &EditImageDialog::redoImage, this,
                [this] { entries << QStringLiteral("redoImage()"); });
        connect(dialog, &EditImageDialog::undoImage, this,
                [this] { entries << QStringLiteral("undoImage()"); });
        connect(dialog, &EditImageDialog::eraserTool, this, [this, b](bool on, int c, int w) {
            entries << QStringLiteral("eraserTool(%1,%2,%3)").arg(b(on)).arg(c).arg(w);
        });
        connect(dialog, &EditImageDialog::saveImage, this,
                [this, b](bool save) { entries << QStringLiteral("saveImage(%1)").arg(b(save)); });
        connect(dialog, &EditImageDialog::previewMode, this,
                [this, b](bool on) { entries << QStringLiteral("previewMode(%1)").arg(b(on)); });
    }

    // Returns what was logged and empties the log, so each comparison sees only the signals since
    // the last take(). Tests also call it and ignore the result, to throw away signals from setup
    // steps.
    QStringList take()
    {
        QStringList out = entries;
        entries.clear();
        return out;
    }

private:
    // One formatted string per emission, in the order the dialog sent them.
    QStringList entries;
};

// Starts a log on the next picture dialog from inside its constructor: at the
// first event it gets as a picture dialog (the form's first child arriving),
// so the log hears whatever the rest of the construction sends.
class ConstructionLog : public QObject
{
public:
    // The filter sees every event sent to every object in the application until it removes itself.
    ConstructionLog() { qApp->installEventFilter(this); }
    // Deletes the log it created; if no dialog was ever seen, log is null and the delete does
    // nothing.
    ~ConstructionLog() override { delete log; }
    SignalLog *log = nullptr;

protected:
    // The cast only succeeds once the object behaves as an EditImageDialog, so events sent earlier
    // in construction are skipped. The filter is removed at the first match, so only one dialog is
    // ever logged. It returns false so every event is still delivered as usual.
    bool eventFilter(QObject *watched, QEvent *) override
    {
        if (!log) {
            if (auto *dialog = qobject_cast<EditImageDialog *>(watched)) {
                log = new SignalLog(dialog);
                qApp->removeEventFilter(this);
            }
        }
        return false;
    }
};

class tst_EditImageDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void initialState();
    void toolButtons_data();
    void toolButtons();
    void brushSettingsReachSceneOnlyWhileBrushIsOn();
    void toleranceControlsFollowEachOther();
    void buttonsAndBoxes_data();
    void buttonsAndBoxes();
    void undoRedoFollowScene();
    void eyedroppedColor_data();
    void eyedroppedColor();
    void showingResetsToolsOnly();
    void keysEndNothing_data();
    void keysEndNothing();

private:
    // Searches all descendants by object name. qFatal ends the whole process, not just the current
    // test, so a renamed widget cannot pass unnoticed.
    template<typename T>
    T *child(const char *name) const
    {
        T *w = dialog->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }
    void click(const char *name);

    // Created again by init() for each test function and each data row, so no state leaks between
    // rows.
    EditImageDialog *dialog = nullptr;
    SignalLog *log = nullptr;
};

void tst_EditImageDialog::init()
{
    // The dialog is shown, and the test waits until it is exposed, so that mouse clicks and key
    // presses reach mapped widgets.
    dialog = new EditImageDialog;
    log = new SignalLog(dialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
}

void tst_EditImageDialog::cleanup()
{
    // Both pointers are reset so that the next init() starts from nothing.
    delete log;
    delete dialog;
    log = nullptr;
    dialog = nullptr;
}

void tst_EditImageDialog::click(const char *name)
{
    // Fails through child() when the name does not belong to a button.
    auto *button = child<QAbstractButton>(name);
    // A check box reacts only on its indicator and text, not on the whole row.
    const QPoint at = qobject_cast<QCheckBox *>(button) ? QPoint(6, button->height() / 2)
                                                         : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

void tst_EditImageDialog::initialState()
{
    // Building the form sends nothing, so the scene keeps its own start values.
    {
        // fresh is declared after construction, so it is destroyed first, then ConstructionLog
        // deletes its log. The inner scope ends both before the shared dialog is examined.
        ConstructionLog construction;
        EditImageDialog fresh;
        // Shows that the filter really caught the dialog, so the empty comparison below proves
        // something.
        QVERIFY(construction.log);
        QCOMPARE(construction.log->take(), QStringList());
    }

    // Equal minimum and maximum sizes fix the dialog at 356 by 234, so it cannot be resized.
    QCOMPARE(dialog->size(), QSize(356, 234));
    QCOMPARE(dialog->minimumSize(), QSize(356, 234));
    QCOMPARE(dialog->maximumSize(), QSize(356, 234));
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(child<QPushButton>("pushButtonHand")->isChecked());
    for (const char *name : {"pushButtonEyedropper", "pushButtonEyedropper_2",
                             "pushButtonEyedropper_3", "pushButtonBrush"})
        QVERIFY2(!child<QPushButton>(name)->isChecked(), name);
    // Tolerance starts at 10 on both the slider and its spin box; the brush starts at width 2 and
    // colour index 0.
    QCOMPARE(child<QSlider>("horizontalSliderRange")->value(), 10);
    QCOMPARE(child<QSpinBox>("spinBoxColor")->value(), 10);
    QCOMPARE(child<QSpinBox>("spinBoxEraserRadius")->value(), 2);
    QCOMPARE(child<QSpinBox>("spinBoxEraserRadius")->suffix(), QStringLiteral("像素"));
    QCOMPARE(child<QComboBox>("comboBoxEraserColor")->currentIndex(), 0);
    QCOMPARE(child<QComboBox>("comboBoxEraserColor")->itemText(1), QStringLiteral("灰色"));
    QVERIFY(!child<QPushButton>("pushButtonUndo")->isEnabled());
    QVERIFY(!child<QPushButton>("pushButtonRedo")->isEnabled());
    QVERIFY(!child<QCheckBox>("checkBoxReverseColor")->isChecked());
    QVERIFY(!child<QCheckBox>("checkBoxKeepRadio")->isChecked());
    QVERIFY(!child<QCheckBox>("checkBoxPreview")->isChecked());
    QCOMPARE(child<QLabel>("label")->text(), QStringLiteral("图像编辑"));
    QCOMPARE(child<QPushButton>("pushButtonOk")->text(), QStringLiteral("保存图像"));
    QCOMPARE(child<QPushButton>("pushButtonCancel")->text(), QStringLiteral("删除图像"));
    // The grey swatch starts with this exact style sheet; the eyedropper tests compare against
    // whatever the swatches hold before a colour arrives.
    QCOMPARE(child<QPushButton>("pushButtonReplaceColor_2")->styleSheet(),
             QStringLiteral("border: 1px solid #007AFF;\nborder-radius: 4px;\nbackground: #C8C8C8;"));
}

// Each row gives the buttons to click in order, the full signal log expected, and the one tool
// button that should be checked afterwards. Every tool click sends eyedropperSwitch and then
// eraserTool. A tool other than the brush reports the eraser as (false,0,0).
void tst_EditImageDialog::toolButtons_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("checked");

    QTest::newRow("white eyedropper")
            << QStringList{"pushButtonEyedropper"}
            << QStringList{"eyedropperSwitch(true,2)", "eraserTool(false,0,0)"}
            << "pushButtonEyedropper";
    QTest::newRow("grey eyedropper")
            << QStringList{"pushButtonEyedropper_2"}
            << QStringList{"eyedropperSwitch(true,1)", "eraserTool(false,0,0)"}
            << "pushButtonEyedropper_2";
    QTest::newRow("black eyedropper")
            << QStringList{"pushButtonEyedropper_3"}
            << QStringList{"eyedropperSwitch(true,0)", "eraserTool(false,0,0)"}
            << "pushButtonEyedropper_3";
    // Clicking a checked eyedropper again does not turn it off: it stays checked and sends the
    // same pair again.
    QTest::newRow("white eyedropper clicked again stays on")
            << QStringList{"pushButtonEyedropper", "pushButtonEyedropper"}
            << QStringList{"eyedropperSwitch(true,2)", "eraserTool(false,0,0)",
                           "eyedropperSwitch(true,2)", "eraserTool(false,0,0)"}
            << "pushButtonEyedropper";
    // The brush reports the current colour index and width, 0 and 2 by default.
    QTest::newRow("brush with default colour and width")
            << QStringList{"pushButtonBrush"}
            << QStringList{"eyedropperSwitch(false,0)", "eraserTool(true,0,2)"}
            << "pushButtonBrush";
    QTest::newRow("hand after eyedropper")
            << QStringList{"pushButtonEyedropper_2", "pushButtonHand"}
            << QStringList{"eyedropperSwitch(true,1)", "eraserTool(false,0,0)",
                           "eyedropperSwitch(false,0)", "eraserTool(false,0,0)"}
            << "pushButtonHand";
    QTest::newRow("eyedropper after brush switches the brush off")
            << QStringList{"pushButtonBrush", "pushButtonEyedropper_3"}
            << QStringList{"eyedropperSwitch(false,0)", "eraserTool(true,0,2)",
                           "eyedropperSwitch(true,0)", "eraserTool(false,0,0)"}
            << "pushButtonEyedropper_3";
}

// Checks the whole log, then checks that exactly the named button of the five tools is checked and
// all the others are not.
void tst_EditImageDialog::toolButtons()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, expected);
    QFETCH(QString, checked);

    for (const QString &name : clicks)
        click(name.toLatin1().constData());
    QCOMPARE(log->take(), expected);
    for (const char *name : {"pushButtonEyedropper", "pushButtonEyedropper_2",
                             "pushButtonEyedropper_3", "pushButtonBrush", "pushButtonHand"})
        QCOMPARE(child<QPushButton>(name)->isChecked(), checked == QLatin1String(name));
}

void tst_EditImageDialog::brushSettingsReachSceneOnlyWhileBrushIsOn()
{
    auto *width = child<QSpinBox>("spinBoxEraserRadius");
    auto *colour = child<QComboBox>("comboBoxEraserColor");

    // With the hand on, the settings change silently...
    QTest::keyClick(colour, Qt::Key_Down);
    QTest::keyClick(width, Qt::Key_Up);
    QCOMPARE(colour->currentIndex(), 1);
    QCOMPARE(width->value(), 3);
    // Switching to an eyedropper sends its own pair of signals; take() discards them so that only
    // the width changes are judged.
    click("pushButtonEyedropper");
    log->take();
    // The width goes 3 to 2 and back to 3; with the brush off, neither change is sent.
    QTest::keyClick(width, Qt::Key_Down);
    QTest::keyClick(width, Qt::Key_Up);
    QCOMPARE(log->take(), QStringList());

    // ...and reach the scene with the next click on the brush.
    click("pushButtonBrush");
    // The brush click carries the settings changed while it was off: colour 1, width 3.
    QCOMPARE(log->take(), (QStringList{"eyedropperSwitch(false,0)", "eraserTool(true,1,3)"}));

    QTest::keyClick(width, Qt::Key_Up);
    QTest::keyClick(colour, Qt::Key_Down);
    QTest::keyClick(width, Qt::Key_Up); // already at 4: no change, no signal
    // With the brush on, each real change sends one eraserTool with both current values: width 3
    // to 4 gives (1,4), then colour 1 to 2 gives (2,4).
    QCOMPARE(log->take(), (QStringList{"eraserTool(true,1,4)", "eraserTool(true,2,4)"}));
}

// The slider and the spin box mirror each other. A change on either one sends exactly one
// eyedropperColorRange, so the mirroring never echoes a second signal.
void tst_EditImageDialog::toleranceControlsFollowEachOther()
{
    auto *slider = child<QSlider>("horizontalSliderRange");
    auto *spin = child<QSpinBox>("spinBoxColor");
    QSignalSpy range(dialog, &EditImageDialog::eyedropperColorRange);

    spin->setValue(25);
    QCOMPARE(slider->value(), 25);
    QCOMPARE(range.count(), 1);
    QCOMPARE(range.takeFirst().at(0).toInt(), 25);

    // The arrow key moves the slider one step, from 25 to 26, and the spin box follows.
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(spin->value(), 26);
    QCOMPARE(range.count(), 1);
    QCOMPARE(range.takeFirst().at(0).toInt(), 26);

    // End moves the slider to its maximum, 40. The Up press after it changes nothing, so the
    // single count is the signal from End.
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(spin->value(), 40);
    QTest::keyClick(spin, Qt::Key_Up); // bounded at 40
    QCOMPARE(slider->value(), 40);
    QCOMPARE(range.count(), 1);
    QCOMPARE(range.takeFirst().at(0).toInt(), 40);
}

// Each row names a button or check box, the log from the first click and from the second, and the
// checked state after both. Reverse colour sends the same argument-free signal every time. Keep
// ratio and preview send their new checked state. Save and delete send saveImage(true) and
// saveImage(false) on every click.
void tst_EditImageDialog::buttonsAndBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("firstClick");
    QTest::addColumn<QStringList>("secondClick");
    QTest::addColumn<bool>("checkedAfterTwo");

    QTest::newRow("reverse colour") << "checkBoxReverseColor" << QStringList{"reverseColor()"}
                                    << QStringList{"reverseColor()"} << false;
    QTest::newRow("keep ratio") << "checkBoxKeepRadio" << QStringList{"keepRadio(true)"}
                                << QStringList{"keepRadio(false)"} << false;
    QTest::newRow("preview") << "checkBoxPreview" << QStringList{"previewMode(true)"}
                             << QStringList{"previewMode(false)"} << false;
    QTest::newRow("save picture") << "pushButtonOk" << QStringList{"saveImage(true)"}
                                  << QStringList{"saveImage(true)"} << false;
    QTest::newRow("drop picture") << "pushButtonCancel" << QStringList{"saveImage(false)"}
                                  << QStringList{"saveImage(false)"} << false;
}

// Clicks the same control twice and compares the log after each click. Two clicks return a check
// box to unchecked.
void tst_EditImageDialog::buttonsAndBoxes()
{
    QFETCH(QString, name);
    QFETCH(QStringList, firstClick);
    QFETCH(QStringList, secondClick);
    QFETCH(bool, checkedAfterTwo);

    click(name.toLatin1().constData());
    QCOMPARE(log->take(), firstClick);
    click(name.toLatin1().constData());
    QCOMPARE(log->take(), secondClick);
    QCOMPARE(child<QAbstractButton>(name.toLatin1().constData())->isChecked(), checkedAfterTwo);
    // The dialog never hides itself; the scene does.
    QVERIFY(dialog->isVisible());
}

// While a button is disabled, clicks on it are ignored, so nothing is sent.
void tst_EditImageDialog::undoRedoFollowScene()
{
    auto *undo = child<QPushButton>("pushButtonUndo");
    auto *redo = child<QPushButton>("pushButtonRedo");

    click("pushButtonUndo");
    click("pushButtonRedo");
    QCOMPARE(log->take(), QStringList());

    // undoEnabled and redoEnabled each switch only their own button; the other button keeps its
    // state.
    dialog->undoEnabled(true);
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    click("pushButtonUndo");
    click("pushButtonRedo");
    QCOMPARE(log->take(), QStringList{"undoImage()"});

    dialog->redoEnabled(true);
    dialog->undoEnabled(false);
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    click("pushButtonUndo");
    click("pushButtonRedo");
    QCOMPARE(log->take(), QStringList{"redoImage()"});

    // Showing the dialog for the next picture leaves them to the scene.
    dialog->hideOrShow(true, QPoint(40, 50));
    QVERIFY(redo->isEnabled());
    QVERIFY(!undo->isEnabled());
}

// Each row gives the tool to select, the colour handed to the dialog, the swatch expected to
// change and its new style sheet. A colour with alpha 0 gets the transparent image border. Any
// other colour becomes a background made of the uppercase hex of its red, green and blue, so 0x12,
// 0xab, 0x0c with alpha 0x80 gives #12AB0C. Brush and hand rows give a null swatch, so no swatch
// is expected to change.
void tst_EditImageDialog::eyedroppedColor_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("swatch");
    QTest::addColumn<QString>("sheet");

    QTest::newRow("transparent on white row")
            << "pushButtonEyedropper" << QColor(10, 20, 30, 0) << "pushButtonReplaceColor"
            << "border-image: url(:/rcs/transparent.png) 3 3 3 3;";
    QTest::newRow("grey on grey row")
            << "pushButtonEyedropper_2" << QColor(127, 127, 127) << "pushButtonReplaceColor_2"
            << "background: #7F7F7F;";
    QTest::newRow("half-transparent colour drops its alpha")
            << "pushButtonEyedropper_3" << QColor(0x12, 0xab, 0x0c, 0x80)
            << "pushButtonReplaceColor_3" << "background: #12AB0C;";
    QTest::newRow("brush checked changes no swatch") << "pushButtonBrush" << QColor(1, 2, 3)
                                                     << QString() << QString();
    QTest::newRow("hand checked changes no swatch") << "pushButtonHand" << QColor(1, 2, 3)
                                                    << QString() << QString();
}

// The expected sheets start as the current ones, and only the swatch named by the row is replaced.
// This way the two untouched swatches must keep exactly what they had.
void tst_EditImageDialog::eyedroppedColor()
{
    QFETCH(QString, tool);
    QFETCH(QColor, colour);
    QFETCH(QString, swatch);
    QFETCH(QString, sheet);

    const char *swatches[] = {"pushButtonReplaceColor", "pushButtonReplaceColor_2",
                              "pushButtonReplaceColor_3"};
    QStringList expected;
    for (const char *name : swatches)
        expected << child<QPushButton>(name)->styleSheet();
    for (int i = 0; i < 3; ++i)
        if (swatch == QLatin1String(swatches[i]))
            expected[i] = sheet;

    // The tool click itself sends signals; take() drops them, so the final check covers only the
    // colour.
    click(tool.toLatin1().constData());
    log->take();
    dialog->eyedroppedColor(colour);

    for (int i = 0; i < 3; ++i)
        QCOMPARE(child<QPushButton>(swatches[i])->styleSheet(), expected.at(i));
    // Taking a colour updates swatches without sending any signal.
    QCOMPARE(log->take(), QStringList());
}

// Sets every control away from its start value, then shows the dialog again. Only the tool choice,
// the reverse colour box and the preview box go back to their defaults. Keep ratio, tolerance,
// brush settings and swatches stay as they were, and the reset sends nothing.
void tst_EditImageDialog::showingResetsToolsOnly()
{
    click("pushButtonBrush");
    click("checkBoxReverseColor");
    click("checkBoxPreview");
    click("checkBoxKeepRadio");
    child<QSpinBox>("spinBoxColor")->setValue(25);
    QTest::keyClick(child<QSpinBox>("spinBoxEraserRadius"), Qt::Key_Up);
    QTest::keyClick(child<QComboBox>("comboBoxEraserColor"), Qt::Key_Down);
    click("pushButtonEyedropper_2");
    // 90 is 0x5A, so the grey swatch becomes background #5A5A5A.
    dialog->eyedroppedColor(QColor(90, 90, 90));
    log->take();

    const QPoint at(123, 77);
    dialog->hideOrShow(true, at);
    QVERIFY(dialog->isVisible());
    // Retries until the move arrives, because the new position of a top-level window can be
    // reported after the call returns.
    QTRY_COMPARE(dialog->pos(), at);
    QCOMPARE(log->take(), QStringList());
    QVERIFY(child<QPushButton>("pushButtonHand")->isChecked());
    QVERIFY(!child<QPushButton>("pushButtonEyedropper_2")->isChecked());
    QVERIFY(!child<QCheckBox>("checkBoxReverseColor")->isChecked());
    QVERIFY(!child<QCheckBox>("checkBoxPreview")->isChecked());
    QVERIFY(child<QCheckBox>("checkBoxKeepRadio")->isChecked());
    QCOMPARE(child<QSlider>("horizontalSliderRange")->value(), 25);
    QCOMPARE(child<QSpinBox>("spinBoxEraserRadius")->value(), 3);
    QCOMPARE(child<QComboBox>("comboBoxEraserColor")->currentIndex(), 1);
    QCOMPARE(child<QPushButton>("pushButtonReplaceColor_2")->styleSheet(),
             QStringLiteral("background: #5A5A5A;"));

    // Hiding sends nothing either.
    dialog->hideOrShow(false, QPoint());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(log->take(), QStringList());

    // Shown while hidden: moved and reset the same way.
    click("pushButtonBrush");
    log->take();
    dialog->hideOrShow(true, QPoint(60, 61));
    QVERIFY(dialog->isVisible());
    QTRY_COMPARE(dialog->pos(), QPoint(60, 61));
    QVERIFY(child<QPushButton>("pushButtonHand")->isChecked());
    QCOMPARE(log->take(), QStringList());
}

// Each row gives the widget to focus (empty for the dialog itself), a key and its modifiers. Key
// and modifiers are stored as int columns. Keypad Enter carries KeypadModifier, as it does when it
// comes from the number pad.
void tst_EditImageDialog::keysEndNothing_data()
{
    QTest::addColumn<QString>("focus"); // the widget holding the focus, or none
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    QTest::newRow("Esc") << QString() << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Esc on the brush") << "pushButtonBrush" << int(Qt::Key_Escape)
                                      << int(Qt::NoModifier);
    QTest::newRow("Return") << QString() << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << QString() << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Return on the tolerance box") << "spinBoxColor" << int(Qt::Key_Return)
                                                 << int(Qt::NoModifier);
    QTest::newRow("Return on the white eyedropper")
        << "pushButtonEyedropper" << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Return on save") << "pushButtonOk" << int(Qt::Key_Return)
                                    << int(Qt::NoModifier);
    QTest::newRow("Enter on discard") << "pushButtonCancel" << int(Qt::Key_Enter)
                                      << int(Qt::KeypadModifier);
}

// The dialog is shown and activated, then one key goes to the chosen widget. Afterwards the dialog
// must still be visible, silent and on the hand tool, whichever control had focus.
void tst_EditImageDialog::keysEndNothing()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    dialog->hideOrShow(true, QPoint(100, 100));
    // Activation lets focus and key events reach the dialog's widgets.
    dialog->activateWindow();
    QWidget *target = dialog;
    if (!focus.isEmpty()) {
        target = child<QWidget>(focus.toLatin1().constData());
        target->setFocus();
    }
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(dialog->isVisible());
    QCOMPARE(log->take(), QStringList());
    QVERIFY(child<QPushButton>("pushButtonHand")->isChecked());
}

// QTEST_MAIN builds the application and runs each private slot; init() and cleanup() wrap every
// test function and every data row.
QTEST_MAIN(tst_EditImageDialog)
#include "tst_editimagedialog.moc"
