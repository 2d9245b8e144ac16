#ifndef PLAINFILE_H
#define PLAINFILE_H

#include <QFile>
#include <QPixmap>
#include <QString>

// Reading only from plain files: a FIFO, a socket, a device or a folder,
// also behind a link, is refused at once instead of being waited on.

// Opens path into file if it is a plain file, without waiting: a FIFO would
// wait for its other end. What was opened is checked, not the name, which
// may name another node by the time it is opened.
bool openPlainFile(QFile &file, const QString &path, QIODevice::OpenMode mode);

// The picture in a plain file, in any format Qt reads; null when the file
// holds none or path names no plain file.
QPixmap loadPicture(const QString &path);

#endif // PLAINFILE_H
