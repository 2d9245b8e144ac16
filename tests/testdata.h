#ifndef TESTDATA_H
#define TESTDATA_H

// The real MCM files the tests and benchmarks read: tests/data/mcm in the
// repository (or the folder the build was configured with), unless
// FONTWRIGHT_TESTDATA names another at run time.

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace TestData {

inline QString folder()
{
    return QDir::cleanPath(
        qEnvironmentVariable("FONTWRIGHT_TESTDATA", QStringLiteral(FONTWRIGHT_TESTDATA_DIR)));
}

// Cleaned, as a file dialog gives it back.
inline QString path(const QString &name)
{
    return QDir::cleanPath(folder() + QLatin1Char('/') + name);
}

// Every sample file; each shows a variation some test relies on.
inline QStringList files()
{
    return {QStringLiteral("betaflight-clarity.mcm"),
            QStringLiteral("betaflight-default.mcm"),
            QStringLiteral("betaflight-large.mcm"),
            QStringLiteral("inav-default.mcm"),
            QStringLiteral("inav-digital_nav.mcm"),
            QStringLiteral("minimosd-extra-minimosd_2.4.1.6.mcm"),
            QStringLiteral("scarab-osd-default_large.mcm"),
            QStringLiteral("scarab-osd-r1.8_default.mcm")};
}

// Empty when every sample file is there; otherwise what is missing and where,
// so that a test program can fail at its start instead of part-way through.
inline QString problem()
{
    const QString dir = folder();
    if (!QFileInfo(dir).isDir())
        return QStringLiteral("no sample MCM folder at %1 (FONTWRIGHT_TESTDATA may name another)")
            .arg(dir);
    QStringList missing;
    const QStringList names = files();
    for (const QString &name : names)
        if (!QFileInfo(path(name)).isFile())
            missing << name;
    if (!missing.isEmpty())
        return QStringLiteral("the sample MCM folder %1 lacks %2").arg(dir, missing.join(", "));
    return {};
}

// Whether an MCM file a program was told to open is there; when it is not,
// says so, naming the folder.
inline bool isThere(const QString &file)
{
    if (QFileInfo(file).isFile())
        return true;
    std::fprintf(stderr, "no MCM file at %s (in the folder %s)\n", qPrintable(file),
                 qPrintable(QFileInfo(file).absolutePath()));
    return false;
}

// The file the benchmarks open: FONTWRIGHT_BENCH_FILE, else the real
// 512-character sample. Empty when it is not there.
inline QString benchFile()
{
    const QString file = qEnvironmentVariable("FONTWRIGHT_BENCH_FILE", path("inav-digital_nav.mcm"));
    return isThere(file) ? file : QString();
}

} // namespace TestData

#endif // TESTDATA_H
