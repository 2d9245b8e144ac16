/*
 * Builds and runs the editor's main window. 512 glyph cells, two pages of 256, are made once and
 * kept in chars. Only the current page's cells sit in the scene, which both the page view and the
 * magnified detail view show. The constructor wires the placement and text dialogs and the detail
 * view's drawing controls to the scene, and routes their set changes into pushUndoRoutine.
 * charset() and populateScene(CharSet) turn the cells into a whole-set snapshot and back, with
 * restore points following their characters; jumpToPage swaps which cells are in the scene.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "editimagedialog.h"
#include "inputtextdialog.h"
#include "mcmchar.h"
#include "plainfile.h"
#include "startup.h"
#include "windowframe.h"

#include <QBrush>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSettings>

#include <vector>

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    WindowFrame::makeFrameless(this);

    setWindowTitle(QStringLiteral("ZR5310字库编辑工具"));
    ui->labelTitle->setText(QStringLiteral("ZR5310字库编辑工具 - Velquor有限公司 2016-08-12"));

    // addPermanentWidget reparents the label to the status bar, which then deletes it.
    statusRight = new QLabel;
    statusRight->setTextFormat(Qt::RichText);
    ui->statusBar->addPermanentWidget(statusRight, 0);

    dragging = false;
    saveAs256 = false;

    // The page view below is set 8 pixels wider and taller than this 192 by 288 scene rect.
    scene.setSceneRect(0, 0, 192, 288);
    scene.setView(ui->graphicsView);

    currentPage = 0;

    // Cell l goes to page l / 256 at index l % 256, e.g. l = 300 gives page 1, index 44. Its
    // restore point's character is l, the cell's place in chars, which populateScene uses as an
    // index.
    for (int l = 0; l < 512; ++l) {
        auto *cell = new McmChar;
        cell->setPageIndex(l / 256);
        cell->setIndex(l % 256);
        cell->updatePos();
        McmChar::RestorePoint point = cell->restorePoint();
        point.character = l;
        cell->setRestorePoint(point);
        chars.append(cell);
        connect(cell, &McmChar::requestChangeColor, &scene, &MyScene::changeItemColor);
    }
    chars.at(currentPage * 256)->setSelected(true);

    ui->graphicsView->setGeometry(0, 0, 200, 296);
    ui->graphicsView->setBackgroundBrush(QBrush(QPixmap(QStringLiteral(":/rcs/velquorWaterMark.png"))));
    // The tiled watermark is opaque and fills the whole viewport: nothing
    // behind the view needs to repaint when the page does.
    ui->graphicsView->viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    ui->graphicsView->setAcceptDrops(true);
    // Both views show the same scene, so the detail view only needs centering on a cell to magnify
    // it.
    ui->graphicsView->setScene(&scene);
    ui->graphicsViewDetail->setScene(&scene);
    ui->graphicsViewDetail->centerOn(chars.first());
    // jumpToPage adds the current page's cells and centers the detail view on its first cell.
    jumpToPage(currentPage);

    // Both dialogs are children of the window, so Qt deletes them with it.
    editImageDialog = new EditImageDialog(this);
    inputTextDialog = new InputTextDialog(this);

    // Icon i goes to the form's combo item i. The 12 by 12 pixmap starts uninitialized, but the
    // filled rectangle from 0 to 11 with a cosmetic black pen covers every pixel.
    const QList<QColor> swatchColors{QColor(0, 0, 0), QColor(127, 127, 127), QColor(255, 255, 255)};
    for (int i = 0; i < swatchColors.size(); ++i) {
        QPixmap swatch(12, 12);
        QPainter painter(&swatch);
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(swatchColors.at(i));
        painter.drawRect(0, 0, 11, 11);
        // Painting ends before the pixmap is handed to QIcon.
        painter.end();
        ui->comboBoxDrawColor->setItemIcon(i, QIcon(swatch));
    }

    // Id 4, the round rectangle, is the one drawBtnClicked reads.
    toolGroup.addButton(ui->pushButtonPen, 0);
    toolGroup.addButton(ui->pushButtonLine, 1);
    toolGroup.addButton(ui->pushButtonRect, 2);
    toolGroup.addButton(ui->pushButtonEllipse, 3);
    toolGroup.addButton(ui->pushButtonRoundRect, 4);

    MyGraphicsView *detail = ui->graphicsViewDetail;
    connect(&toolGroup, &QButtonGroup::idClicked, this, &MainWindow::drawBtnClicked);
    connect(&toolGroup, &QButtonGroup::idClicked, detail, &MyGraphicsView::setDrawTool);
    connect(editImageDialog, &EditImageDialog::eyedropperSwitch, &scene, &MyScene::eyedropperSwitch);
    connect(editImageDialog, &EditImageDialog::eyedropperColorRange, &scene,
            &MyScene::eyedropperColorRange);
    connect(editImageDialog, &EditImageDialog::reverseColor, &scene, &MyScene::reverseColor);
    connect(editImageDialog, &EditImageDialog::redoImage, &scene, &MyScene::redoImage);
    connect(editImageDialog, &EditImageDialog::undoImage, &scene, &MyScene::undoImage);
    connect(editImageDialog, &EditImageDialog::eraserTool, &scene, &MyScene::eraserTool);
    connect(editImageDialog, &EditImageDialog::saveImage, &scene, &MyScene::saveImage);
    connect(editImageDialog, &EditImageDialog::previewMode, &scene, &MyScene::previewMode);
    connect(editImageDialog, &EditImageDialog::keepRadio, &scene, &MyScene::keepRadio);
    connect(&scene, &MyScene::editImage, editImageDialog, &EditImageDialog::hideOrShow);
    connect(&scene, &MyScene::eyedroppedColor, editImageDialog, &EditImageDialog::eyedroppedColor);
    connect(&scene, &MyScene::redoEnabled, editImageDialog, &EditImageDialog::redoEnabled);
    connect(&scene, &MyScene::undoEnabled, editImageDialog, &EditImageDialog::undoEnabled);
    // qOverload<> picks the parameterless pushUndoRoutine from its two overloads.
    connect(&scene, &MyScene::charsetChangging, this, qOverload<>(&MainWindow::pushUndoRoutine));
    connect(&scene, &QGraphicsScene::selectionChanged, this, &MainWindow::updateDetailPos);
    connect(&scene, &MyScene::populateScene, this, &MainWindow::loadDroppedSet);
    connect(&scene, &MyScene::showMcmcharId, this, &MainWindow::showMcmCharId);
    connect(ui->checkBoxDetailGrid, &QCheckBox::clicked, detail, &MyGraphicsView::setGrid);
    connect(detail, &MyGraphicsView::charsetChangging, this,
            qOverload<>(&MainWindow::pushUndoRoutine));
    connect(detail, &MyGraphicsView::scaleChange, this, &MainWindow::zoomDetailView);
    connect(ui->spinBoxDrawWidth, &QSpinBox::valueChanged, detail, &MyGraphicsView::setDrawWidth);
    connect(ui->comboBoxDrawColor, &QComboBox::currentIndexChanged, detail,
            &MyGraphicsView::setDrawColor);
    connect(ui->spinBoxRoundCorner, &QSpinBox::valueChanged, detail,
            &MyGraphicsView::setRoundCorner);
    connect(ui->checkBoxIsFill, &QCheckBox::clicked, detail, &MyGraphicsView::setFill);
    connect(inputTextDialog, &InputTextDialog::inputTextChanged, &scene, &MyScene::inputTextChanged);
    connect(inputTextDialog, &InputTextDialog::saveInputText, &scene, &MyScene::saveInputText);
    connect(inputTextDialog, &InputTextDialog::fromZero, &scene, &MyScene::fromZero);

    // The menus have no parent; the destructor deletes them through their buttons.
    auto *saveMenu = new QMenu;
    saveMenu->addAction(QStringLiteral("保存"), this, &MainWindow::saveCharset);
    saveMenu->addAction(QStringLiteral("另存为"), this, &MainWindow::saveCharsetAs);
    saveMenu->addAction(QStringLiteral("保存为256字库"), this, &MainWindow::saveAs256CharSet);
    ui->pushButtonSaveCharset->setMenu(saveMenu);

    auto *addMenu = new QMenu;
    addMenu->addAction(QStringLiteral("图片"), this, &MainWindow::addImageToCharset);
    addMenu->addAction(QStringLiteral("文本"), this, &MainWindow::addTextToCharset);
    ui->pushButtonAdd->setMenu(addMenu);

    settings = new QSettings(QStringLiteral("Velquor"), QStringLiteral("Fontwright"));
    loadSettings();
    // A font is loaded at start only when the path the line edit holds after loadSettings names an
    // existing file.
    if (QFile::exists(ui->lineEditMcmPath->text()))
        populateScene(ui->lineEditMcmPath->text());

    ui->pushButtonOriginSize->setChecked(true);
    ui->spinBoxDetailScale->setValue(15);
    // Cleared after the startup load and setup, so the window starts with no unsaved changes
    // whatever they did.
    modified = false;

    const QString about = Startup::resourceText(QStringLiteral(":/aboutProgram.txt"));
    // A null string leaves the form's own about text.
    if (!about.isNull())
        ui->textEditAboutProgram->setText(about);

    ui->tabWidget->setCurrentIndex(0);
}

MainWindow::~MainWindow()
{
    // Cells leave the scene below; nothing may reach the form once it is gone.
    disconnect(&scene, &QGraphicsScene::selectionChanged, this, &MainWindow::updateDetailPos);
    delete ui->pushButtonSaveCharset->menu();
    delete ui->pushButtonAdd->menu();
    delete ui;
    delete settings;
    // The cells go while the scene is still whole: deleting a selected cell
    // runs the scene's own selection handler.
    qDeleteAll(chars);
    chars.clear();
}

// Copies each cell's RecordBytes bytes into the slot of its id, and records there which
// character's restore point the cell holds.
CharSet MainWindow::charset()
{
    CharSet cs;
    for (const McmChar *cell : std::as_const(chars)) {
        for (int i = 0; i < McmChar::RecordBytes; ++i)
            cs.setByte(cell->id(), i, cell->byte(i));
        cs.setStanding(cell->id(), cell->restorePoint().character);
    }
    return cs;
}

void MainWindow::populateScene(CharSet cs)
{
    // The cells stay where they are and take the bytes by id; each restore
    // point goes with its character to where the snapshot has it, so 还原
    // never gives a slot another character's glyph.
    std::vector<McmChar::RestorePoint> points(CharSet::CharCount);
    for (const McmChar *cell : std::as_const(chars))
        points[cell->restorePoint().character] = cell->restorePoint();
    for (McmChar *cell : std::as_const(chars)) {
        for (int i = 0; i < McmChar::RecordBytes; ++i)
            cell->setByte(i, cs.byte(cell->id(), i));
        cell->setRestorePoint(points[cs.standing(cell->id())]);
    }
    // Repaints the page so the new bytes show.
    scene.update();
}

void MainWindow::jumpToPage(int page)
{
    // A press or stroke under way ends on the page it began on, as its
    // release there would end it: what the page showed is what it keeps.
    scene.endPress();
    ui->graphicsViewDetail->endStroke();

    // Every item leaves the scene, both the old page's cells and anything else on it; cells are
    // only removed, and chars still owns them.
    const QList<QGraphicsItem *> items = scene.items();
    for (QGraphicsItem *item : items)
        scene.removeItem(item);

    bool first = true;
    for (McmChar *cell : std::as_const(chars)) {
        if (cell->pageIndex() != page)
            continue;
        scene.addItem(cell);
        // The first match is the page's index 0 cell, since chars runs in page order, then index
        // order.
        if (first) {
            first = false;
            qDebug("Set center on");
            ui->graphicsViewDetail->centerOn(cell);
        }
    }
    // The pointer may rest over the set view while the page changes (Space on
    // the page button); the cell now under it is the one that looks hovered.
    scene.updateHover();
}

void MainWindow::updateDetailPos()
{
    const QList<QGraphicsItem *> selected = scene.selectedItems();
    if (selected.isEmpty())
        return;
    // The lowest index among the selected cells is centered, e.g. selecting 40 and 12 centers 12;
    // each selected item is cast to McmChar.
    auto *chosen = static_cast<McmChar *>(selected.first());
    for (QGraphicsItem *item : selected) {
        auto *cell = static_cast<McmChar *>(item);
        if (cell->index() < chosen->index())
            chosen = cell;
    }
    qDebug("CENTERITEM:%llX", static_cast<unsigned long long>(reinterpret_cast<quintptr>(chosen)));
    ui->graphicsViewDetail->centerOn(chosen);
}

void MainWindow::drawBtnClicked(int)
{
    // Button 4 is the round rectangle tool; the corner spin box is usable only while it is
    // checked.
    ui->spinBoxRoundCorner->setEnabled(toolGroup.button(4)->isChecked());
}

void MainWindow::addImageToCharset()
{
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("Pick a picture"),
                                                          picturePath,
                                                          QStringLiteral("Picture file(*.bmp *jpg *png)"));
    if (fileName.isEmpty())
        return;
    // The next pick opens at the last chosen file.
    picturePath = fileName;
    const QPixmap pixmap = loadPicture(fileName);
    // A picture that fails to load ends the call here without a message.
    if (pixmap.isNull())
        return;
    scene.addEditImage(pixmap, QPointF(10, 10));
}

// A picture being placed goes only when the dropped font loads: after a
// Cancel or a failed load the user's picture is still there to finish.
void MainWindow::loadDroppedSet(QString path)
{
    if (populateScene(path))
        scene.endPicturePlacement();
}

void MainWindow::addTextToCharset()
{
    // A second call while the text dialog is open is ignored, so only one text placement runs at a
    // time.
    if (inputTextDialog->isVisible())
        return;
    // The dialog opens at the detail view's top-left corner, in screen coordinates.
    inputTextDialog->move(ui->graphicsViewDetail->mapToGlobal(QPoint(0, 0)));
    inputTextDialog->show();
    scene.addInputText();
}
