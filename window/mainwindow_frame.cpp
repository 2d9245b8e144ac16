/*
 * Carries the main window's own frame and view controls. Press, move and release drive a drag by
 * the title bar through WindowFrame, sharing the dragging flag and the offset. Each paint asks for
 * the rounded mask, which is rebuilt only for a new size. Closing stores the settings, then is
 * refused while a save runs or while unsaved changes are not settled.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "windowframe.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    WindowFrame::startDrag(this, event, ui->frameTitleBar->geometry(), dragging, dragOffset);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *)
{
    // Any button's release ends a drag, so later moves no longer move the window.
    dragging = false;
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    WindowFrame::dragTo(this, event, dragging, dragOffset);
}

void MainWindow::paintEvent(QPaintEvent *)
{
    WindowFrame::applyRoundedMask(this, 3);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Settings are stored even when the close is refused; during a save they keep the path being
    // saved, not the progress text.
    saveSettings();
    // A save in progress finishes first; the window stays until it has. A
    // failed save keeps the window too, as Cancel does: closing would lose
    // the changes.
    if (saving || !settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    disconnect(&scene, &QGraphicsScene::selectionChanged, this, &MainWindow::updateDetailPos);
    event->accept();
}

void MainWindow::on_titleMinize_clicked()
{
    setWindowState(windowState() | Qt::WindowMinimized);
}

void MainWindow::on_titleMaxim_clicked()
{
    // XOR flips only the maximized bit, so a second click gives back the earlier size.
    setWindowState(windowState() ^ Qt::WindowMaximized);
}

void MainWindow::on_titleClose_clicked()
{
    close();
}

void MainWindow::showMcmCharId(int index)
{
    // A negative index clears the read-out; 65, for example, gives " 65" and "0x41": decimal
    // padded to three places, hex to two.
    const QString text =
        index < 0 ? QString()
                  : QStringLiteral("<font color=#FF9500>%1</font>,<font color=#D11C11>0x%2</font> ")
                        .arg(index, 3, 10, QLatin1Char(' '))
                        .arg(index, 2, 16, QLatin1Char(' '));
    statusRight->setText(text);
}

void MainWindow::zoomDetailView(bool forward)
{
    ui->spinBoxDetailScale->setValue(ui->spinBoxDetailScale->value() + (forward ? 1 : -1));
}

void MainWindow::on_spinBoxDetailScale_valueChanged(int v)
{
    // The old transform is dropped first, so the scale is absolute and not multiplied onto the
    // last one.
    ui->graphicsViewDetail->resetTransform();
    ui->graphicsViewDetail->scale(v, v);
}

void MainWindow::on_pushButtonOriginSize_toggled(bool checked)
{
    ui->graphicsView->resetTransform();
    const qreal factor = checked ? 2.0 : 1.0;
    ui->pushButtonOriginSize->setText(checked ? QStringLiteral("2倍") : QStringLiteral("1倍"));
    ui->graphicsView->scale(factor, factor);
    // The view takes the scaled size of a 200 by 296 area, 400 by 592 at double size.
    ui->graphicsView->setGeometry(0, 0, qRound(200 * factor), qRound(296 * factor));
}

void MainWindow::on_pushButtonPage_toggled(bool checked)
{
    currentPage = checked ? 1 : 0;
    ui->pushButtonPage->setText(QStringLiteral("Page%1").arg(currentPage + 1));
    jumpToPage(currentPage);
}
