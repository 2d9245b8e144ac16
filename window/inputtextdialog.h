#ifndef INPUTTEXTDIALOG_H
#define INPUTTEXTDIALOG_H

#include <QDialog>
#include <QPoint>

namespace Ui {
class InputTextDialog;
}

// The tool window in which the text laid over the page is typed; it steers
// the scene's text placement and ends it with Save or Delete.
class InputTextDialog : public QDialog
{
    Q_OBJECT

public:
    explicit InputTextDialog(QWidget *parent = nullptr);
    ~InputTextDialog() override;

signals:
    void saveInputText(bool save);
    void fromZero(bool on);
    void inputTextChanged(QString text);

private slots:
    void on_pushButtonSave_clicked();
    void on_pushButtonDelete_clicked();
    void on_textEditInput_textChanged();
    void on_radioButtonCurrent_toggled(bool checked);
    void on_pushButtonClear_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool dragging = false;
    QPoint dragOffset;
    Ui::InputTextDialog *ui;
};

#endif // INPUTTEXTDIALOG_H
