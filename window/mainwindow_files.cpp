#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QSettings>

// TODO(files): MCM reading and writing.
void MainWindow::populateScene(QString) {}
bool MainWindow::saveCharset() { return false; }
void MainWindow::saveCharsetAs() {}
void MainWindow::saveAs256CharSet() {}
void MainWindow::on_pushButtonBrowseMcm_clicked() {}

void MainWindow::loadSettings()
{
    ui->lineEditMcmPath->setText(settings->value(QStringLiteral("McmFilePath")).toString());
    picturePath = settings->value(QStringLiteral("PicturePath")).toString();
}

void MainWindow::saveSettings()
{
    settings->setValue(QStringLiteral("McmFilePath"), ui->lineEditMcmPath->text());
    settings->setValue(QStringLiteral("PicturePath"), picturePath);
    settings->setValue(QStringLiteral("InstallPath"), QCoreApplication::applicationFilePath());
    settings->sync();
}
