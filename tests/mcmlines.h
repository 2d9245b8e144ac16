#ifndef MCMLINES_H
#define MCMLINES_H

#include <QByteArray>
#include <QList>

// A file's text lines, stripped, as the reader takes them when no line is too long.
inline QList<QByteArray> strippedLines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (bytes.endsWith('\n'))
        lines.removeLast();
    for (QByteArray &l : lines)
        l = l.trimmed();
    return lines;
}

#endif // MCMLINES_H
