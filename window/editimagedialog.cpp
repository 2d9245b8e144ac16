/*
 * Runs the frameless tool window of a picture placement: clicks on its buttons, checkboxes,
 * slider, combo and spin box become signals, and the scene answers through the public slots that
 * show or hide it, fill a color swatch and enable undo and redo. Tool buttons sit in one button
 * group, and ids 0 to 2 are shared with the swatch group so that a picked color finds its swatch.
 * The drag fields are shared by the three mouse handlers. Esc, Return and the window manager's
 * close are kept from ending a placement.
 */
#include "editimagedialog.h"

#include "ui_editimagedialog.h"
#include "windowframe.h"

#include <QCloseEvent>
#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
// Tool ids: an eyedropper's id is the pixel value its row replaces into.
constexpr int BrushId = 3;
constexpr int HandId = 4;
} // namespace

EditImageDialog::EditImageDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui::EditImageDialog), dragOffset(0, 0)
{
    ui->setupUi(this);
    dragging = false;
    WindowFrame::makeFrameless(this);

    // The three eyedroppers take ids 2, 1, 0 in the same order as the swatches below, so the
    // eyedropper that is checked when a color arrives names the swatch that shows it.
    toolGroup.addButton(ui->pushButtonEyedropper, 2);
    toolGroup.addButton(ui->pushButtonEyedropper_2, 1);
    toolGroup.addButton(ui->pushButtonEyedropper_3, 0);
    toolGroup.addButton(ui->pushButtonBrush, BrushId);
    toolGroup.addButton(ui->pushButtonHand, HandId);
    connect(&toolGroup, &QButtonGroup::idClicked, this, &EditImageDialog::eyedropperPressed);

    replaceGroup.addButton(ui->pushButtonReplaceColor, 2);
    replaceGroup.addButton(ui->pushButtonReplaceColor_2, 1);
    replaceGroup.addButton(ui->pushButtonReplaceColor_3, 0);

    connect(ui->checkBoxKeepRadio, &QCheckBox::clicked, this, &EditImageDialog::keepRadio);

    WindowFrame::noDefaultButton(this);
}

EditImageDialog::~EditImageDialog()
{
    delete ui;
}

// Each branch sends both signals, so turning one tool on turns the other off in the scene; e.g.
// clicking the brush with color index 1 and radius 5 sends eyedropperSwitch(false, 0), then
// eraserTool(checked, 1, 5).
void EditImageDialog::eyedropperPressed(int id)
{
    QAbstractButton *button = toolGroup.button(id);
    // An id with no button in the group yields null, so nothing is sent.
    if (!button)
        return;
    const bool checked = button->isChecked();
    switch (id) {
    case 0:
    case 1:
    case 2:
        emit eyedropperSwitch(checked, id);
        emit eraserTool(false, 0, 0);
        break;
    case BrushId:
        emit eyedropperSwitch(false, 0);
        emit eraserTool(checked, ui->comboBoxEraserColor->currentIndex(),
                        ui->spinBoxEraserRadius->value());
        break;
    case HandId:
        emit eyedropperSwitch(false, 0);
        emit eraserTool(false, 0, 0);
        break;
    default:
        break;
    }
}

void EditImageDialog::hideOrShow(bool show, QPoint pos)
{
    if (!show) {
        hide();
        return;
    }
    move(pos);
    // setChecked does not emit clicked, so this reset reaches neither eyedropperPressed nor the
    // checkbox slots and sends nothing to the scene.
    initDrawState();
    QDialog::show();
}

void EditImageDialog::eyedroppedColor(QColor color)
{
    const int id = toolGroup.checkedId();
    // With no tool checked the id is -1 and the color is only logged; with the brush or hand
    // checked (3 or 4), replaceGroup has no such button and no swatch changes.
    if (id == -1) {
        qDebug("check id is -1");
        return;
    }
    if (QAbstractButton *swatch = replaceGroup.button(id))
        swatch->setStyleSheet(backgroundStyleSheet(color));
}

QString EditImageDialog::backgroundStyleSheet(QColor color)
{
    qDebug().noquote() << QStringLiteral("pixel color: #%1").arg(color.rgba(), 8, 16, QLatin1Char(' '));
    // A fully transparent color shows the transparency picture; any other keeps only its RGB, so
    // QColor(255, 128, 0, 100) gives "background: #FF8000;" and its partial alpha is dropped.
    const QString sheet = color.alpha() != 0
            ? QString::asprintf("background: #%06X;", color.rgb() & 0xFFFFFFu)
            : QStringLiteral("border-image: url(:/rcs/transparent.png) 3 3 3 3;");
    qDebug().noquote() << sheet;
    return sheet;
}

void EditImageDialog::redoEnabled(bool enabled)
{
    ui->pushButtonRedo->setEnabled(enabled);
}

void EditImageDialog::undoEnabled(bool enabled)
{
    ui->pushButtonUndo->setEnabled(enabled);
}

void EditImageDialog::initDrawState()
{
    ui->pushButtonHand->setChecked(true);
    ui->checkBoxReverseColor->setChecked(false);
    ui->checkBoxPreview->setChecked(false);
}

void EditImageDialog::on_checkBoxReverseColor_clicked(bool)
{
    emit reverseColor();
}

void EditImageDialog::on_pushButtonUndo_clicked()
{
    emit undoImage();
}

void EditImageDialog::on_pushButtonRedo_clicked()
{
    emit redoImage();
}

void EditImageDialog::on_horizontalSliderRange_valueChanged(int value)
{
    emit eyedropperColorRange(value);
}

void EditImageDialog::on_comboBoxEraserColor_currentIndexChanged(int index)
{
    // Changes reach the scene live only while the brush is checked; otherwise eyedropperPressed
    // picks up the current values when the brush is next clicked.
    if (ui->pushButtonBrush->isChecked())
        emit eraserTool(true, index, ui->spinBoxEraserRadius->value());
}

void EditImageDialog::on_spinBoxEraserRadius_valueChanged(int value)
{
    if (ui->pushButtonBrush->isChecked())
        emit eraserTool(true, ui->comboBoxEraserColor->currentIndex(), value);
}

void EditImageDialog::on_pushButtonOk_clicked()
{
    // Ok and Cancel leave the dialog open; it goes away when the scene calls hideOrShow with show
    // false.
    emit saveImage(true);
}

void EditImageDialog::on_pushButtonCancel_clicked()
{
    emit saveImage(false);
}

void EditImageDialog::on_checkBoxPreview_clicked(bool checked)
{
    emit previewMode(checked);
}

void EditImageDialog::mousePressEvent(QMouseEvent *event)
{
    WindowFrame::startDrag(this, event, ui->frameEditImageBar->geometry(), dragging, dragOffset);
}

void EditImageDialog::mouseReleaseEvent(QMouseEvent *)
{
    dragging = false;
}

void EditImageDialog::mouseMoveEvent(QMouseEvent *event)
{
    WindowFrame::dragTo(this, event, dragging, dragOffset);
}

// Only the scene ends a placement: Esc would hide the dialog and leave the
// picture on the page with no way out but its handles.
void EditImageDialog::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Return and Enter are also kept from QDialog, whose handler would press a default or
    // auto-default button.
    if (event->matches(QKeySequence::Cancel) || key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The window manager's close (Alt+F4, a taskbar's close) is refused for the
// same reason; the scene hides the dialog when the placement ends.
void EditImageDialog::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void EditImageDialog::paintEvent(QPaintEvent *)
{
    WindowFrame::applyRoundedMask(this, 7.0);
}
