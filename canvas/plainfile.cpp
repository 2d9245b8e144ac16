/*
 * Opens a path only after the node it opened proves to be a regular file, then passes the
 * descriptor to QFile; loadPicture reads its image through that check.
 */
#include "plainfile.h"

#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool openPlainFile(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    // Any write bit in mode asks for O_RDWR, so WriteOnly alone still opens for reading as well.
    const int access = mode & QIODevice::WriteOnly ? O_RDWR : O_RDONLY;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || !file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QPixmap loadPicture(const QString &path)
{
    QFile file;
    if (!openPlainFile(file, path, QIODevice::ReadOnly))
        return QPixmap();
    QImageReader reader(&file);
    return QPixmap::fromImage(reader.read());
}
