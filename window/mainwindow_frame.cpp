#include "mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::on_spinBoxDetailScale_valueChanged(int v)
{
    ui->graphicsViewDetail->resetTransform();
    ui->graphicsViewDetail->scale(v, v);
}

void MainWindow::on_pushButtonOriginSize_toggled(bool checked)
{
    ui->graphicsView->resetTransform();
    const qreal factor = checked ? 2.0 : 1.0;
    ui->pushButtonOriginSize->setText(checked ? QStringLiteral("2倍") : QStringLiteral("1倍"));
    ui->graphicsView->scale(factor, factor);
    ui->graphicsView->setGeometry(0, 0, qRound(200 * factor), qRound(296 * factor));
}
