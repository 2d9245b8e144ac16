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

class EditImageDialog;
class InputTextDialog;
class McmChar;
class QLabel;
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

private slots:
    CharSet charset();
    void populateScene(CharSet cs);

    void jumpToPage(int page);
    void updateDetailPos();
    void drawBtnClicked(int id);

    // Frame, pages, zoom and status (mainwindow_frame.cpp).
    void on_spinBoxDetailScale_valueChanged(int v);
    void on_pushButtonOriginSize_toggled(bool checked);

    // Files and settings (mainwindow_files.cpp).
    void populateScene(QString path);
    bool saveCharset();
    void saveCharsetAs();
    void saveAs256CharSet();
    void loadSettings();
    void saveSettings();
    void on_pushButtonBrowseMcm_clicked();

    // Picture placement (mainwindow.cpp).
    void addImageToCharset();

private:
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
};

#endif // MAINWINDOW_H
