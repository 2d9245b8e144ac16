#ifndef BENCHMESSAGES_H
#define BENCHMESSAGES_H

// The benchmarks' messages: the editor's diagnostics are dropped, and a
// warning that a platform gives at every window or event is printed once,
// so that the output shows the figures.

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace BenchMessages {

inline QHash<QString, int> &seen()
{
    static QHash<QString, int> counts;
    return counts;
}

inline void handler(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    if (seen()[msg]++ == 0)
        std::fprintf(stderr, "%s\n", qPrintable(msg));
}

inline void install()
{
    qInstallMessageHandler(handler);
}

// How many warnings were left out as repeats.
inline int repeats()
{
    int n = 0;
    for (auto it = seen().cbegin(); it != seen().cend(); ++it)
        n += it.value() - 1;
    return n;
}

} // namespace BenchMessages

#endif // BENCHMESSAGES_H
