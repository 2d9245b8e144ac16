#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include "charset.h"
#include "myscene.h"

#include <QButtonGroup>
#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QStack>
#include <QString>

#include <functional>

class EditImageDialog;
class InputTextDialog;
class McmChar;
class QLabel;
class QPushButton;
class QSettings;

namespace Ui {
class MainWindow;
}

// The editor's one top-level window: the page scene with its two views, the
// drawing panel, the set's files, and the history of whole-set snapshots.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    bool isModified() const { return modified; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    CharSet charset();
    void populateScene(CharSet cs);

    void jumpToPage(int page);
    void updateDetailPos();
    void drawBtnClicked(int id);

    // Frame, pages, zoom and status (mainwindow_frame.cpp).
    void showMcmCharId(int index);
    void zoomDetailView(bool forward);
    void on_titleMinize_clicked();
    void on_titleMaxim_clicked();
    void on_titleClose_clicked();
    void on_spinBoxDetailScale_valueChanged(int v);
    void on_pushButtonOriginSize_toggled(bool checked);
    void on_pushButtonPage_toggled(bool checked);

    // Files and settings (mainwindow_files.cpp).
    // False when nothing was loaded.
    bool populateScene(QString path);
    bool saveCharset();
    void saveCharsetAs();
    void saveAs256CharSet();
    void loadSettings();
    void saveSettings();
    void on_pushButtonBrowseMcm_clicked();

    // Picture and text placement (mainwindow.cpp).
    void addImageToCharset();
    void addTextToCharset();
    void loadDroppedSet(QString path);

    // History and character buttons (mainwindow_history.cpp).
    void pushUndoRoutine();
    void pushUndoRoutine(CharSet cs);
    void undoCharset();
    void redoCharset();
    void on_pushButtonUndo_clicked();
    void on_pushButtonRedo_clicked();
    void on_pushButtonAddEdge_clicked();
    void on_pushButtonRemoveEdge_clicked();
    void on_pushButtonClearChar_clicked();
    void on_pushButtonResetChar_clicked();
    void on_pushButtonReverseColor_clicked();

private:
    // Moves one step from one history stack to the other.
    void stepHistory(QStack<CharSet> &from, QStack<CharSet> &to, QPushButton *fromButton,
                     QPushButton *toButton);
    // Applies a cell operation to the selected cells, or to the detail view's
    // cell when none is selected; records a step only when the set changed.
    void applyToTargets(const std::function<void(McmChar *)> &operation);
    // Asks whether to save unsaved changes first; false when the caller must stop.
    bool settleUnsavedChanges();
    // Pages whose restore points only that file held are now in no file.
    void losePagesHeldBy(const QString &file);

    Ui::MainWindow *ui;
    QSettings *settings = nullptr;
    QPoint dragOffset;
    bool dragging = false;
    bool modified = false;
    MyScene scene;
    QList<McmChar *> chars;
    EditImageDialog *editImageDialog = nullptr;
    InputTextDialog *inputTextDialog = nullptr;
    QButtonGroup toolGroup;
    QLabel *statusRight = nullptr;
    QString picturePath;
    QStack<CharSet> undoStack;
    QStack<CharSet> redoStack;
    bool saveAs256 = false;
    int currentPage = 0;
    bool saving = false; // a save is writing; the event loop runs meanwhile
    QString savingPath;
    // Per page, the file that holds what the page's restore points hold, as
    // a canonical path (empty before the first load or save); lost once that
    // file was written over with something else, so that no file holds it.
    struct PageFile
    {
        QString path;
        bool lost = false;
    };
    PageFile pageFiles[2];
};

#endif // MAINWINDOW_H
