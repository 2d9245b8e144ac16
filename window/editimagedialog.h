/*
 * Declares the placement tool window: signals go out to the scene, one for each control, and the
 * public slots let the scene show or hide the window, fill a picked color's swatch and set undo
 * and redo. The dialog creates and deletes ui, and the two button groups tie tool ids to swatch
 * ids.
 */
#ifndef EDITIMAGEDIALOG_H
#define EDITIMAGEDIALOG_H

#include <QButtonGroup>
#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QString>

namespace Ui {
class EditImageDialog;
}

// The tool window that steers the scene's picture placement: eyedroppers,
// tolerance, brush, hand, inversion, ratio, preview, undo/redo, save/drop.
// It keeps no picture of its own; everything goes to the scene by signals.
class EditImageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit EditImageDialog(QWidget *parent = nullptr);
    ~EditImageDialog() override;

signals:
    // id is 0 to 2 when an eyedropper sends it; the brush and hand turn eyedroppers off with id 0.
    void eyedropperSwitch(bool on_off, int id);
    void eyedropperColorRange(int range);
    void reverseColor();
    void keepRadio(bool keep);
    void redoImage();
    void undoImage();
    // colorId is the eraser combo's index and width is the radius spin box's value; the
    // eyedroppers and hand turn the eraser off with (false, 0, 0).
    void eraserTool(bool on_off, int colorId, int width);
    void saveImage(bool save);
    void previewMode(bool on);

public slots:
    void eyedropperPressed(int id);
    void hideOrShow(bool show, QPoint pos);
    void eyedroppedColor(QColor color);
    QString backgroundStyleSheet(QColor color);
    void redoEnabled(bool enabled);
    void undoEnabled(bool enabled);
    void initDrawState();

private slots:
    void on_checkBoxReverseColor_clicked(bool checked);
    void on_pushButtonUndo_clicked();
    void on_pushButtonRedo_clicked();
    void on_horizontalSliderRange_valueChanged(int value);
    void on_comboBoxEraserColor_currentIndexChanged(int index);
    void on_spinBoxEraserRadius_valueChanged(int value);
    void on_pushButtonOk_clicked();
    void on_pushButtonCancel_clicked();
    void on_checkBoxPreview_clicked(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::EditImageDialog *ui;
    QPoint dragOffset;
    bool dragging;
    QButtonGroup toolGroup;
    QButtonGroup replaceGroup;
};

#endif // EDITIMAGEDIALOG_H
