#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "mcmchar.h"
#include "mcmfile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>
#include <vector>

namespace {

void warnCannotWrite()
{
    QMessageBox::warning(nullptr, QStringLiteral("警告"),
                         QStringLiteral("<font color=red>无法读写指定的mcm文件.</color>"));
}

void warnCannotOpen()
{
    QMessageBox::warning(nullptr, QStringLiteral("警告"),
                         QStringLiteral("<font color=red>无法打开指定的mcm文件.</color>"));
}

} // namespace

void MainWindow::populateScene(QString path)
{
    if (saving || !settleUnsavedChanges())
        return;

    // Only a plain file is read: opening a FIFO would wait for a writer, and
    // a device or a pipe need never end.
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.isSequential()) {
        warnCannotOpen();
        return;
    }
    const CharSet cs = McmFile::read(&file);
    qDebug("get mcm file data");
    file.close();

    populateScene(cs);
    for (McmChar *cell : std::as_const(chars)) {
        cell->updatePos();
        cell->backup();
    }
    ui->pushButtonResetChar->setEnabled(true);
    ui->lineEditMcmPath->setText(path);
    undoStack.clear();
    ui->pushButtonUndo->setEnabled(false);
    redoStack.clear();
    ui->pushButtonRedo->setEnabled(false);
    // Whatever was asked before, the set is now the file's.
    modified = false;
}

bool MainWindow::settleUnsavedChanges()
{
    // An edit made while the answer's save was writing is not in the file,
    // so the question comes again.
    while (modified) {
        const QMessageBox::StandardButton answer = QMessageBox::warning(
                nullptr, QStringLiteral("提示"), QStringLiteral("是否保存修改?"),
                QMessageBox::Save | QMessageBox::Ignore | QMessageBox::Cancel);
        if (answer == QMessageBox::Ignore)
            return true;
        if (answer != QMessageBox::Save || !saveCharset())
            return false;
    }
    return true;
}

bool MainWindow::saveCharset()
{
    if (saving)
        return false;
    const QString path = ui->lineEditMcmPath->text();
    // The old file is replaced only once the whole set is written; where the
    // folder takes no new file, a writable file is written in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        warnCannotWrite();
        return false;
    }

    saving = true;
    savingPath = path;
    ui->lineEditMcmPath->setText(QStringLiteral("正在保存字库..."));
    const CharSet cs = charset();
    const int first = saveAs256 ? currentPage * 256 : 0;
    const int count = saveAs256 ? 256 : CharSet::CharCount;
    const bool written = McmFile::write(&file, cs, first, count, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }) && file.commit();
    saving = false;

    if (!written) {
        ui->lineEditMcmPath->setText(path);
        warnCannotWrite();
        return false;
    }
    ui->lineEditMcmPath->setText(file.fileName());

    // The characters written take the saved bytes as restore points, not the
    // cells' bytes: an edit made while the file was written is not in it.
    // Each is found by name, as a move or a history step meanwhile may have
    // taken it elsewhere. A page saved alone leaves the other page's points
    // as they were. What still differs from its restore point is in no file.
    std::vector<McmChar *> holding(CharSet::CharCount);
    for (McmChar *cell : std::as_const(chars))
        holding[cell->restorePoint().character] = cell;
    for (int id = first; id < first + count; ++id) {
        McmChar *cell = holding[cs.standing(id)];
        McmChar::RestorePoint point = cell->restorePoint();
        for (int i = 0; i < McmChar::RecordBytes; ++i)
            point.bytes[i] = cs.byte(id, i);
        point.set = true;
        cell->setRestorePoint(point);
    }
    modified = !std::all_of(chars.cbegin(), chars.cend(),
                            [](const McmChar *cell) { return cell->atRestorePoint(); });
    ui->pushButtonResetChar->setEnabled(true);
    return true;
}

void MainWindow::saveCharsetAs()
{
    if (saving)
        return;
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save as..."),
                                                      ui->lineEditMcmPath->text(),
                                                      QStringLiteral("Mcm file(*.mcm)"));
    if (name.isNull())
        return;
    ui->lineEditMcmPath->setText(name);
    saveCharset();
}

void MainWindow::saveAs256CharSet()
{
    if (saving)
        return;
    saveAs256 = true;
    saveCharsetAs();
    saveAs256 = false;
}

void MainWindow::on_pushButtonBrowseMcm_clicked()
{
    if (saving)
        return;
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Choose Mcm file"),
                                                      ui->lineEditMcmPath->text(),
                                                      QStringLiteral("MCM file(*.mcm)"));
    if (!name.isNull())
        populateScene(name);
}

void MainWindow::loadSettings()
{
    ui->lineEditMcmPath->setText(settings->value(QStringLiteral("McmFilePath")).toString());
    picturePath = settings->value(QStringLiteral("PicturePath")).toString();
}

void MainWindow::saveSettings()
{
    // While a save runs the path field shows its progress, not the file.
    settings->setValue(QStringLiteral("McmFilePath"),
                       saving ? savingPath : ui->lineEditMcmPath->text());
    settings->setValue(QStringLiteral("PicturePath"), picturePath);
    settings->setValue(QStringLiteral("InstallPath"), QCoreApplication::applicationFilePath());
    settings->sync();
    if (settings->status() != QSettings::NoError)
        QMessageBox::warning(nullptr, QStringLiteral("警告"),
                             QStringLiteral("<font color=red>无法写入设置文件 %1.</color>")
                                     .arg(settings->fileName().toHtmlEscaped()));
}
