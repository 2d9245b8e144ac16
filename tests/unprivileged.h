#ifndef UNPRIVILEGED_H
#define UNPRIVILEGED_H

// Root passes every permission check, so under root a case about missing
// permissions runs again in a child process of the same test program that
// has become the user "nobody", and the child's result is the case's result.
// The test program's main calls becomeNobodyIfAsked() first of all.

#include "testdata.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace Unprivileged {

inline const char *childVariable() { return "FONTWRIGHT_UNPRIVILEGED_CHILD"; }

inline void becomeNobodyIfAsked()
{
    if (!qEnvironmentVariableIsSet(childVariable()) || geteuid() != 0)
        return;
    const passwd *nobody = getpwnam("nobody");
    if (!nobody || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0
        || setuid(nobody->pw_uid) != 0) {
        std::perror("cannot become nobody");
        _exit(3);
    }
    // Changing the user makes the process undumpable, which the leak checker
    // of sanitizer builds cannot work with.
    prctl(PR_SET_DUMPABLE, 1);
}

inline bool isRoot() { return geteuid() == 0; }

// Runs the current test function and row in a child that is not root; true
// when the case ran there and passed. output receives what the child printed.
inline bool passesInChild(QString *output)
{
    const passwd *nobody = getpwnam("nobody");
    QTemporaryDir home;
    auto giveToNobody = [nobody](const QString &path) {
        return chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) == 0;
    };
    if (!nobody || !home.isValid() || !giveToNobody(home.path())) {
        *output = QStringLiteral("no user nobody to run the case as");
        return false;
    }
    // The sample folder may lie where only root can reach it (a clone under
    // /root): the child reads copies of its own.
    const QString samples = home.filePath(QStringLiteral("mcm"));
    bool copied = QDir().mkdir(samples) && giveToNobody(samples);
    const QStringList sampleFiles = TestData::files();
    for (const QString &name : sampleFiles) {
        const QString copy = samples + QLatin1Char('/') + name;
        copied = copied && QFile::copy(TestData::path(name), copy) && giveToNobody(copy);
    }
    if (!copied) {
        *output = QStringLiteral("cannot copy the sample MCM files for the child from %1")
                      .arg(TestData::folder());
        return false;
    }
    const QString function = QString::fromLatin1(QTest::currentTestFunction());
    const QString tag = QString::fromUtf8(QTest::currentDataTag());
    const QString which = tag.isEmpty() ? function : function + QLatin1Char(':') + tag;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable()), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("FONTWRIGHT_TESTDATA"), samples);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {which});
    const bool finished = child.waitForFinished(120000);
    *output = QString::fromLocal8Bit(child.readAll());
    const QString ran = QStringLiteral("::%1(%2)").arg(function, tag);
    bool passed = false;
    const QStringList lines = output->split(QLatin1Char('\n'));
    for (const QString &line : lines)
        passed = passed || (line.startsWith(QStringLiteral("PASS   : ")) && line.contains(ran));
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && passed && !output->contains(QStringLiteral("SKIP   : "));
}

} // namespace Unprivileged

// Under root, hands the running case to an unprivileged child and ends it here.
#define RUN_UNPRIVILEGED_WHEN_ROOT()                                                               \
    do {                                                                                           \
        if (Unprivileged::isRoot()) {                                                              \
            QString childOutput;                                                                   \
            const bool childPassed = Unprivileged::passesInChild(&childOutput);                    \
            QVERIFY2(childPassed, qPrintable(childOutput));                                        \
            return;                                                                                \
        }                                                                                          \
    } while (false)

#endif // UNPRIVILEGED_H
