/*
 * Runs the frameless text-entry window: every edit sends the whole plain text on, Save and Delete
 * send their choice and then close the dialog, and the title bar drags it.
 */
#include "inputtextdialog.h"
#include "ui_inputtextdialog.h"

#include "windowframe.h"

#include <QMouseEvent>

InputTextDialog::InputTextDialog(QWidget *parent)
    : QDialog(parent),
      ui(new Ui::InputTextDialog)
{
    ui->setupUi(this);
    WindowFrame::makeFrameless(this);
    // Return must never press 清屏: the typed text has no undo.
    WindowFrame::noDefaultButton(this);
}

InputTextDialog::~InputTextDialog()
{
    delete ui;
}

void InputTextDialog::on_pushButtonSave_clicked()
{
    emit saveInputText(true);
    // done hides the dialog after the signal, with result 1 for Save and 0 for Delete.
    done(1);
}

void InputTextDialog::on_pushButtonDelete_clicked()
{
    emit saveInputText(false);
    done(0);
}

void InputTextDialog::on_textEditInput_textChanged()
{
    emit inputTextChanged(ui->textEditInput->toPlainText());
}

void InputTextDialog::on_radioButtonCurrent_toggled(bool checked)
{
    // Checking radioButtonCurrent sends fromZero(false); unchecking it sends true.
    emit fromZero(!checked);
}

void InputTextDialog::on_pushButtonClear_clicked()
{
    // setPlainText emits textChanged, so the scene receives the empty text too.
    ui->textEditInput->setPlainText(QString());
}

void InputTextDialog::mousePressEvent(QMouseEvent *event)
{
    WindowFrame::startDrag(this, event, ui->frameTitleBar->geometry(), dragging, dragOffset);
}

void InputTextDialog::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragging = false;
}

void InputTextDialog::mouseMoveEvent(QMouseEvent *event)
{
    WindowFrame::dragTo(this, event, dragging, dragOffset);
}

void InputTextDialog::paintEvent(QPaintEvent *)
{
    WindowFrame::applyRoundedMask(this, 3.0);
}
