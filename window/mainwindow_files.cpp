#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "mcmchar.h"
#include "mcmfile.h"
#include "plainfile.h"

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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class FileOnDisk { Untouched, Restored, Changed };

void warnCannotWrite(FileOnDisk file = FileOnDisk::Untouched)
{
    QString text = QStringLiteral("<font color=red>无法读写指定的mcm文件.</color>");
    if (file == FileOnDisk::Restored)
        text += QStringLiteral("<br>磁盘上的文件保持原样.");
    else if (file == FileOnDisk::Changed)
        text += QStringLiteral("<br>磁盘上的文件已被部分改写, 未能恢复原样.");
    QMessageBox::warning(nullptr, QStringLiteral("警告"), text);
}

void warnCannotOpen()
{
    QMessageBox::warning(nullptr, QStringLiteral("警告"),
                         QStringLiteral("<font color=red>无法打开指定的mcm文件.</color>"));
}

// What a path names, links followed: nothing to be seen there, a plain
// file, or some other node (FIFO, socket, device, folder).
enum class Node { Missing, PlainFile, Other };

Node nodeAt(const QString &path)
{
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return Node::Missing;
    return S_ISREG(info.st_mode) ? Node::PlainFile : Node::Other;
}

// An existing file written over where it lies, for a folder that takes no
// new file. Its old bytes are kept, so that a write failing part-way can
// put them back.
class InPlaceFile
{
public:
    QIODevice *open(const QString &path)
    {
        // Unbuffered, so that what the device takes has reached the file.
        if (!openPlainFile(file, path, QIODevice::ReadWrite | QIODevice::Unbuffered))
            return nullptr;
        old = file.readAll();
        if (file.error() != QFileDevice::NoError || !file.seek(0))
            return nullptr;
        return &file;
    }
    // Ends the file where the new contents end.
    bool finish() { return file.resize(file.pos()) && ::fsync(file.handle()) == 0; }
    // After a failed write: the old bytes back over what was written.
    FileOnDisk restore()
    {
        const qint64 reached = ::lseek(file.handle(), 0, SEEK_CUR);
        if (reached == 0)
            return FileOnDisk::Untouched;
        const QByteArray back = old.left(reached);
        const bool restored = reached > 0 && file.seek(0) && file.write(back) == back.size()
                && file.resize(old.size()) && ::fsync(file.handle()) == 0;
        return restored ? FileOnDisk::Restored : FileOnDisk::Changed;
    }

private:
    QFile file;
    QByteArray old;
};

} // namespace

bool MainWindow::populateScene(QString path)
{
    if (saving || !settleUnsavedChanges())
        return false;

    // Only a plain file is read: a device or a pipe need never end.
    QFile file;
    if (!openPlainFile(file, path, QIODevice::ReadOnly)) {
        warnCannotOpen();
        return false;
    }
    // A read that fails part-way is not a short file: what it would load is
    // not the file's.
    const std::optional<CharSet> cs = McmFile::read(&file);
    file.close();
    if (!cs) {
        warnCannotOpen();
        return false;
    }
    qDebug("get mcm file data");

    populateScene(*cs);
    for (McmChar *cell : std::as_const(chars)) {
        cell->updatePos();
        cell->backup();
    }
    ui->pushButtonResetChar->setEnabled(true);
    ui->lineEditMcmPath->setText(path);
    const QString held = QFileInfo(path).canonicalFilePath();
    for (PageFile &page : pageFiles)
        page = {held, false};
    undoStack.clear();
    ui->pushButtonUndo->setEnabled(false);
    redoStack.clear();
    ui->pushButtonRedo->setEnabled(false);
    // Whatever was asked before, the set is now the file's.
    modified = false;
    return true;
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
    // Only a plain file takes the set: a FIFO would wait for a reader, a
    // device would swallow the set, and no other node may be replaced.
    const Node target = nodeAt(path);
    if (path.isEmpty() || target == Node::Other) {
        warnCannotWrite();
        return false;
    }
    // The old file is replaced only once the whole set is written; where the
    // folder takes no new file, an existing file is written in place.
    QSaveFile file(path);
    InPlaceFile inPlace;
    QIODevice *out = &file;
    if (!file.open(QIODevice::WriteOnly))
        out = target == Node::PlainFile ? inPlace.open(path) : nullptr;
    if (!out) {
        warnCannotWrite();
        return false;
    }

    saving = true;
    savingPath = path;
    ui->lineEditMcmPath->setText(QStringLiteral("正在保存字库..."));
    const CharSet cs = charset();
    const int first = saveAs256 ? currentPage * 256 : 0;
    const int count = saveAs256 ? 256 : CharSet::CharCount;
    const bool written = McmFile::write(out, cs, first, count, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }) && (out == &file ? file.commit() : inPlace.finish());
    saving = false;

    if (!written) {
        ui->lineEditMcmPath->setText(path);
        const FileOnDisk left = out == &file ? FileOnDisk::Untouched : inPlace.restore();
        if (left == FileOnDisk::Changed)
            losePagesHeldBy(QFileInfo(path).canonicalFilePath());
        warnCannotWrite(left);
        return false;
    }
    ui->lineEditMcmPath->setText(file.fileName());
    // A page saved alone over the file of the other page leaves that page in
    // no file; the saved pages are in this one now.
    const QString savedFile = QFileInfo(path).canonicalFilePath();
    losePagesHeldBy(savedFile);
    for (int page = first / 256; page < (first + count) / 256; ++page)
        pageFiles[page] = {savedFile, false};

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
    // A second page as a 256-character file gives it needs no file: the
    // first page's file brings it back.
    const CharSet now = charset();
    bool secondPageAsMissing = true;
    for (int id = 256; id < CharSet::CharCount && secondPageAsMissing; ++id)
        secondPageAsMissing = McmFile::isMissing(now, id);
    modified = pageFiles[0].lost || (pageFiles[1].lost && !secondPageAsMissing)
            || !std::all_of(chars.cbegin(), chars.cend(),
                            [](const McmChar *cell) { return cell->atRestorePoint(); });
    ui->pushButtonResetChar->setEnabled(true);
    return true;
}

void MainWindow::losePagesHeldBy(const QString &file)
{
    for (PageFile &page : pageFiles)
        if (!page.path.isEmpty() && page.path == file)
            page = {QString(), true};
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
    // A settings object keeps the first error it met for good, and a file it
    // could not parse is an error too, though the write goes through. A
    // fresh object on the same file tells of this write alone, and only a
    // write that was refused is reported.
    QSettings store(settings->fileName(), settings->format());
    // While a save runs the path field shows its progress, not the file.
    store.setValue(QStringLiteral("McmFilePath"), saving ? savingPath : ui->lineEditMcmPath->text());
    store.setValue(QStringLiteral("PicturePath"), picturePath);
    store.setValue(QStringLiteral("InstallPath"), QCoreApplication::applicationFilePath());
    store.sync();
    if (store.status() == QSettings::AccessError)
        QMessageBox::warning(nullptr, QStringLiteral("警告"),
                             QStringLiteral("<font color=red>无法写入设置文件 %1.</color>")
                                     .arg(store.fileName().toHtmlEscaped()));
}
