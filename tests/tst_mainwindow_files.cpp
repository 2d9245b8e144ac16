#include "mainwindowfixture.h"
#include "mcmfile.h"
#include "mcmlines.h"
#include "testdata.h"
#include "unprivileged.h"

#include <QtTest>

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace Fixture;

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// What a file dialog showed before it was answered.
struct DialogSeen
{
    bool shown = false;
    QString title;
    QStringList filters;
    QString startFile;
};

// Answers the next file dialog from inside its own event loop: with a file
// name, or cancels it when the name is empty.
class FileDialogAnswerer : public QObject
{
public:
    explicit FileDialogAnswerer(const QString &fileName)
    {
        connect(&timer, &QTimer::timeout, this, [this, fileName] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || QThread::currentThread()->loopLevel() == 0)
                return;
            if (!seen.shown) {
                seen.shown = true;
                seen.title = dialog->windowTitle();
                seen.filters = dialog->nameFilters();
                seen.startFile = dialog->selectedFiles().value(0);
            }
            if (fileName.isEmpty()) {
                dialog->reject();
            } else {
                dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(fileName);
                static_cast<QDialog *>(dialog)->accept();
            }
        });
        timer.start(10);
    }
    DialogSeen seen;

private:
    QTimer timer;
};

// Lowers the largest file this process may write, so that writing beyond it
// fails as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit lowered = old;
        lowered.rlim_cur = bytes;
        ok = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
    bool ok = false;

private:
    rlimit old;
};

// A reader stuck on a FIFO comes free when a writer opens and closes it. This
// does that after a few seconds, so that a load that waits for a writer ends
// with a failure instead of hanging the test, and tells whether it had to.
class FifoUnblocker
{
public:
    explicit FifoUnblocker(const QString &path) : name(QFile::encodeName(path))
    {
        struct stat info;
        if (stat(name.constData(), &info) != 0 || !S_ISFIFO(info.st_mode))
            return;
        thread = std::thread([this] {
            for (int i = 0; i < 100 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            while (!done) {
                // Fails until a reader waits on the FIFO.
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    needed = true;
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~FifoUnblocker()
    {
        done = true;
        if (thread.joinable())
            thread.join();
    }
    std::atomic<bool> needed{false};

private:
    QByteArray name;
    std::atomic<bool> done{false};
    std::thread thread;
};

bool isDigitLine(const QByteArray &line)
{
    return line.size() == 8 && line.count('0') + line.count('1') == 8;
}

// What the save writes: the header, then 512 characters of 64 eight-digit
// lines, every line ending in CR LF.
bool isWrittenForm(const QByteArray &bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() != 1 + 512 * 64 + 1 || lines.first() != "MAX7456\r" || !lines.last().isEmpty())
        return false;
    for (int l = 1; l < lines.size() - 1; ++l)
        if (!lines.at(l).endsWith('\r') || !isDigitLine(lines.at(l).chopped(1)))
            return false;
    return true;
}

// Every character with its own pixels and filler.
CharSet patternSet()
{
    CharSet cs;
    for (int id = 0; id < 512; ++id)
        for (int i = 0; i < CharSet::RecordBytes; ++i)
            cs.setByte(id, i, static_cast<unsigned char>(id * 11 + i * 29 + (i >= 54 ? id / 3 : 0)));
    return cs;
}

const QString writeFailure = QStringLiteral("警告|<font color=red>无法读写指定的mcm文件.</color>");
const QString readFailure = QStringLiteral("警告|<font color=red>无法打开指定的mcm文件.</color>");
const QString saveQuestion = QStringLiteral("提示|是否保存修改?");
const QString progressText = QStringLiteral("正在保存字库...");

} // namespace

class tst_MainWindowFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir settingsDir;

    static QString testData(const QString &name) { return TestData::path(name); }
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    static CharSet readSet(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        return McmFile::read(&f);
    }
    static QByteArray mcmBytes(const CharSet &cs, int first = 0, int count = 512)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        McmFile::write(&buffer, cs, first, count);
        return buffer.data();
    }
    static QLineEdit *pathField(MainWindow *w) { return part<QLineEdit>(w, "lineEditMcmPath"); }
    static QPushButton *button(MainWindow *w, const char *name) { return part<QPushButton>(w, name); }
    static QAction *saveEntry(MainWindow *w, int i)
    {
        return button(w, "pushButtonSaveCharset")->menu()->actions().value(i);
    }
    static bool save(MainWindow *w)
    {
        bool ok = false;
        QMetaObject::invokeMethod(w, "saveCharset", Q_RETURN_ARG(bool, ok));
        return ok;
    }
    static void load(MainWindow *w, const QString &path)
    {
        QMetaObject::invokeMethod(w, "populateScene", Q_ARG(QString, path));
    }
    static void edit(MainWindow *w, int index = 0, char colour = 0)
    {
        emit scene(w)->charsetChangging();
        cellAt(w, index)->clear(colour);
    }
    // Every cell's restore point, by character id; the cells are left as they were.
    static CharSet restorePoints(MainWindow *w, int shownPage)
    {
        CharSet points;
        for (int page = 0; page < 2; ++page) {
            showPage(w, page);
            const QList<QGraphicsItem *> items = scene(w)->items();
            for (QGraphicsItem *item : items) {
                auto *cell = static_cast<McmChar *>(item);
                unsigned char now[McmChar::RecordBytes];
                for (int i = 0; i < McmChar::RecordBytes; ++i)
                    now[i] = cell->byte(i);
                cell->reset();
                for (int i = 0; i < McmChar::RecordBytes; ++i) {
                    points.setByte(cell->id(), i, cell->byte(i));
                    cell->setByte(i, now[i]);
                }
            }
        }
        showPage(w, shownPage);
        return points;
    }
    static bool isWritableByUs(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    static bool isReadableByUs(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(TestData::problem().isEmpty(), qPrintable(TestData::problem()));
        QVERIFY(settingsDir.isValid());
        isolateSettings(settingsDir);
    }
    void init() { settings().clear(); }

    void loadReplacesTheSet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("halfSet");
        QTest::newRow("512 characters") << "inav-digital_nav.mcm" << false;
        QTest::newRow("256 characters") << "betaflight-default.mcm" << true;
    }
    void loadReplacesTheSet()
    {
        QFETCH(QString, name);
        QFETCH(bool, halfSet);
        MainWindow w;
        edit(&w);
        QVERIFY(button(&w, "pushButtonUndo")->isEnabled());
        // A move leaves cells with new indexes; the file fills them by id.
        McmChar *first = cellAt(&w, 0);
        McmChar *second = cellAt(&w, 1);
        first->setIndex(1);
        second->setIndex(0);
        const CharSet before = snapshot(&w);

        MessageBoxAnswerer answerer(QMessageBox::Ignore);
        load(&w, testData(name));
        QCOMPARE(answerer.seen, QStringList{saveQuestion});
        const CharSet file = readSet(testData(name));
        QVERIFY(snapshot(&w) == file);
        QVERIFY(snapshot(&w) != before);
        QVERIFY(restorePoints(&w, 0) == file);
        QCOMPARE(cellAt(&w, 0)->pos(), QPointF(0, 0));
        QCOMPARE(cellAt(&w, 1)->pos(), QPointF(12, 0));
        for (int id = 256; id < 512 && halfSet; ++id)
            for (int i = 0; i < 54; ++i)
                QCOMPARE(snapshot(&w).byte(id, i), 0);

        QCOMPARE(pathField(&w)->text(), testData(name));
        QVERIFY(button(&w, "pushButtonResetChar")->isEnabled());
        QVERIFY(!button(&w, "pushButtonUndo")->isEnabled());
        QVERIFY(!button(&w, "pushButtonRedo")->isEnabled());
        // The set is the file's now, whatever was asked before.
        QVERIFY(!w.isModified());
    }

    void loadFailureChangesNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("missing file") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("unreadable file") << "unreadable";
        QTest::newRow("FIFO") << "FIFO";
        QTest::newRow("device") << "/dev/zero";
    }
    void loadFailureChangesNothing()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("font.mcm"));
        if (what == QLatin1String("folder")) {
            path = dir.path();
        } else if (what == QLatin1String("unreadable")) {
            RUN_UNPRIVILEGED_WHEN_ROOT();
            QVERIFY(QFile::copy(testData(QStringLiteral("betaflight-clarity.mcm")), path));
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
            QVERIFY(!isReadableByUs(path));
        } else if (what == QLatin1String("FIFO")) {
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (what.startsWith(QLatin1Char('/'))) {
            path = what;
        }
        FifoUnblocker unblocker(path);
        MainWindow w;
        pathField(&w)->setText(QStringLiteral("typed.mcm"));
        edit(&w, 3, 2);
        const CharSet before = snapshot(&w);

        MessageBoxAnswerer answerer(QMessageBox::Ignore);
        load(&w, path);
        QCOMPARE(answerer.seen, (QStringList{saveQuestion, readFailure}));
        QVERIFY(snapshot(&w) == before);
        QCOMPARE(pathField(&w)->text(), QStringLiteral("typed.mcm"));
        QVERIFY(button(&w, "pushButtonUndo")->isEnabled());
        QVERIFY(!button(&w, "pushButtonResetChar")->isEnabled());
        QVERIFY2(!unblocker.needed, "the load waited for a writer");
    }

    // Every real file, and a few made here: after a load and a save each
    // character's 64 lines, filler included, are the file's; characters the
    // file lacks come out black with the usual filler; a file already in the
    // written form comes back byte for byte.
    void loadAndSaveKeepEveryLine_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<bool>("writtenForm");
        const QDir dir(testData(QString()));
        const QStringList names = dir.entryList({QStringLiteral("*.mcm")}, QDir::Files, QDir::Name);
        QVERIFY(names.size() >= 8);
        for (const QString &name : names)
            QTest::newRow(qPrintable(name))
                    << fileBytes(dir.filePath(name)) << (name == QLatin1String("inav-digital_nav.mcm"));
        const QByteArray pattern = mcmBytes(patternSet());
        QTest::newRow("written form, filler of many values") << pattern << true;
        QTest::newRow("LF, last character without its filler")
            << QByteArray(strippedLines(pattern).mid(0, 1 + 64 * 300 + 54).join('\n')) << false;
    }
    void loadAndSaveKeepEveryLine()
    {
        QFETCH(QByteArray, original);
        QFETCH(bool, writtenForm);
        QCOMPARE(isWrittenForm(original), writtenForm);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("source.mcm"));
        const QString target = dir.filePath(QStringLiteral("saved.mcm"));
        writeFile(source, original);
        MainWindow w;
        load(&w, source);
        pathField(&w)->setText(target);
        QVERIFY(save(&w));

        const QByteArray saved = fileBytes(target);
        const QList<QByteArray> in = strippedLines(original);
        const QList<QByteArray> out = strippedLines(saved);
        QCOMPARE(out.size(), 1 + 512 * 64);
        int whole = 0;
        for (int id = 0; id < 512; ++id) {
            const QList<QByteArray> lines = in.mid(1 + id * 64, 64);
            const QList<QByteArray> written = out.mid(1 + id * 64, 64);
            if (lines.size() == 64 && std::all_of(lines.cbegin(), lines.cend(), isDigitLine)) {
                ++whole;
                QCOMPARE(written, lines);
            } else if (lines.isEmpty()) {
                QCOMPARE(written, QList<QByteArray>(54, "00000000") + QList<QByteArray>(10, "01010101"));
            } else {
                // Filler lines a character lacks give the usual filler.
                for (int k = qMax(int(lines.size()), 54); k < 64; ++k)
                    QCOMPARE(written.at(k), QByteArray("01010101"));
            }
        }
        QVERIFY(whole >= 256);
        if (writtenForm)
            QCOMPARE(saved, original);
    }

    void saveWritesTheWholeSet_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::newRow("new file") << QByteArray();
        QTest::newRow("older, longer file") << QByteArray(400000, '1');
        QTest::newRow("older, shorter file") << QByteArray("MAX7456\r\n");
    }
    void saveWritesTheWholeSet()
    {
        QFETCH(QByteArray, old);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("font.mcm"));
        if (!old.isEmpty())
            writeFile(target, old);
        MainWindow w;
        load(&w, testData(QStringLiteral("betaflight-large.mcm")));
        edit(&w, 5, 2);
        showPage(&w, 1);
        edit(&w, 7, 0);
        showPage(&w, 0);
        QVERIFY(w.isModified());
        const CharSet set = snapshot(&w);

        QStringList progress;
        QTimer::singleShot(0, &w, [&] { progress << pathField(&w)->text(); });
        pathField(&w)->setText(target);
        MessageBoxAnswerer answerer(QMessageBox::Ok);
        QVERIFY(save(&w));
        QVERIFY(answerer.seen.isEmpty());
        QCOMPARE(progress, QStringList{QStringLiteral("正在保存字库...")});

        const QByteArray saved = fileBytes(target);
        QCOMPARE(saved.size(), 327689);
        QCOMPARE(saved, mcmBytes(set));
        QCOMPARE(pathField(&w)->text(), target);
        QVERIFY(!w.isModified());
        QVERIFY(restorePoints(&w, 0) == set);
        QVERIFY(button(&w, "pushButtonResetChar")->isEnabled());
        // The history stays.
        QVERIFY(button(&w, "pushButtonUndo")->isEnabled());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("font.mcm")});
    }

    void saveMenuEntries()
    {
        MainWindow w;
        QMenu *menu = button(&w, "pushButtonSaveCharset")->menu();
        QVERIFY(menu);
        QStringList texts;
        for (QAction *a : menu->actions()) {
            texts << a->text();
            QVERIFY(a->shortcut().isEmpty());
        }
        QCOMPARE(texts, (QStringList{QStringLiteral("保存"), QStringLiteral("另存为"),
                                     QStringLiteral("保存为256字库")}));

        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("menu.mcm"));
        pathField(&w)->setText(target);
        edit(&w);
        saveEntry(&w, 0)->trigger();
        QCOMPARE(fileBytes(target), mcmBytes(snapshot(&w)));
        QVERIFY(!w.isModified());
    }

    void saveAsChoosesTheFile()
    {
        QTemporaryDir dir;
        const QString start = dir.filePath(QStringLiteral("start.mcm"));
        const QString chosen = dir.filePath(QStringLiteral("chosen.mcm"));
        MainWindow w;
        edit(&w);
        pathField(&w)->setText(start);
        {
            FileDialogAnswerer cancel{QString()};
            saveEntry(&w, 1)->trigger();
            QVERIFY(cancel.seen.shown);
            QCOMPARE(cancel.seen.title, QStringLiteral("Save as..."));
            QCOMPARE(cancel.seen.filters, QStringList{QStringLiteral("Mcm file(*.mcm)")});
            QCOMPARE(cancel.seen.startFile, start);
        }
        QCOMPARE(pathField(&w)->text(), start);
        QVERIFY(w.isModified());
        QVERIFY(QDir(dir.path()).isEmpty());

        FileDialogAnswerer answer(chosen);
        saveEntry(&w, 1)->trigger();
        QVERIFY(answer.seen.shown);
        QCOMPARE(pathField(&w)->text(), chosen);
        QCOMPARE(fileBytes(chosen), mcmBytes(snapshot(&w)));
        QVERIFY(!w.isModified());
    }

    void saveSecondPageAs256()
    {
        QTemporaryDir dir;
        const QString half = dir.filePath(QStringLiteral("page2.mcm"));
        MainWindow w;
        load(&w, testData(QStringLiteral("inav-digital_nav.mcm")));
        button(&w, "pushButtonPage")->click();
        QCOMPARE(button(&w, "pushButtonPage")->text(), QStringLiteral("Page2"));
        edit(&w, 9, 2);
        const CharSet set = snapshot(&w);

        FileDialogAnswerer answer(half);
        saveEntry(&w, 2)->trigger();
        QVERIFY(answer.seen.shown);
        const QByteArray saved = fileBytes(half);
        QCOMPARE(saved.size(), 163849);
        QCOMPARE(saved, mcmBytes(set, 256, 256));
        QVERIFY(!w.isModified());
        QVERIFY(restorePoints(&w, 1) == set);

        // The next plain save writes all 512 characters again.
        QVERIFY(save(&w));
        QCOMPARE(fileBytes(half), mcmBytes(set));
    }

    void cancelledSaveAs256LeavesPlainSaves()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("font.mcm"));
        MainWindow w;
        pathField(&w)->setText(target);
        {
            FileDialogAnswerer cancel{QString()};
            saveEntry(&w, 2)->trigger();
            QVERIFY(cancel.seen.shown);
        }
        QVERIFY(!QFile::exists(target));
        QVERIFY(save(&w));
        QCOMPARE(fileBytes(target).size(), 327689);
    }

    void saveFailureChangesNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("empty path") << "empty";
        QTest::newRow("folder") << "folder";
        QTest::newRow("missing folder") << "missing folder";
        QTest::newRow("read-only file") << "read-only";
        QTest::newRow("new file in a read-only folder") << "read-only folder";
        QTest::newRow("file of a read-only file system") << "/proc/version";
    }
    void saveFailureChangesNothing()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        QString target;
        QByteArray old;
        if (what == QLatin1String("folder")) {
            target = dir.path();
        } else if (what == QLatin1String("missing folder")) {
            target = dir.filePath(QStringLiteral("missing/font.mcm"));
        } else if (what == QLatin1String("read-only")) {
            RUN_UNPRIVILEGED_WHEN_ROOT();
            target = dir.filePath(QStringLiteral("font.mcm"));
            old = fileBytes(testData(QStringLiteral("betaflight-clarity.mcm")));
            writeFile(target, old);
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner));
            QVERIFY(!isWritableByUs(target));
        } else if (what == QLatin1String("read-only folder")) {
            RUN_UNPRIVILEGED_WHEN_ROOT();
            target = dir.filePath(QStringLiteral("font.mcm"));
            QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            QVERIFY(!isWritableByUs(target));
        } else if (what.startsWith(QLatin1Char('/'))) {
            target = what;
            old = fileBytes(target);
        }
        MainWindow w;
        edit(&w, 4, 2);
        const CharSet points = restorePoints(&w, 0);
        pathField(&w)->setText(target);

        MessageBoxAnswerer answerer(QMessageBox::Ok);
        QVERIFY(!save(&w));
        QCOMPARE(answerer.seen, QStringList{writeFailure});
        QCOMPARE(pathField(&w)->text(), target);
        QVERIFY(w.isModified());
        QVERIFY(restorePoints(&w, 0) == points);
        QVERIFY(!button(&w, "pushButtonResetChar")->isEnabled());
        if (!old.isEmpty())
            QCOMPARE(fileBytes(target), old);
        if (what != QLatin1String("empty") && !what.startsWith(QLatin1Char('/')))
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     what == QLatin1String("read-only") ? QStringList{QStringLiteral("font.mcm")}
                                                       : QStringList());
    }

    // A folder that takes no new file cannot hold the save's temporary file;
    // the writable file in it is then written in place.
    void writableFileInAReadOnlyFolder()
    {
        RUN_UNPRIVILEGED_WHEN_ROOT();
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("font.mcm"));
        writeFile(target, fileBytes(testData(QStringLiteral("betaflight-clarity.mcm"))));
        MainWindow w;
        load(&w, target);
        edit(&w, 3, 2);
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY(!isWritableByUs(dir.filePath(QStringLiteral("other.mcm"))));

        MessageBoxAnswerer answerer(QMessageBox::Ok);
        const bool saved = save(&w);
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner));
        QVERIFY(saved);
        QVERIFY(answerer.seen.isEmpty());
        QCOMPARE(fileBytes(target), mcmBytes(snapshot(&w)));
        QVERIFY(!w.isModified());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("font.mcm")});
    }

    // A write that fails part-way (the file-size limit stands in for a full
    // disk) must leave the old file as it was.
    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("font.mcm"));
        const QByteArray old = fileBytes(testData(QStringLiteral("inav-digital_nav.mcm")));
        writeFile(target, old);
        MainWindow w;
        load(&w, target);
        edit(&w, 2, 2);
        const CharSet points = restorePoints(&w, 0);

        QStringList progress;
        QTimer::singleShot(0, &w, [&] { progress << pathField(&w)->text(); });
        MessageBoxAnswerer answerer(QMessageBox::Ok);
        bool saved = true;
        {
            FileSizeLimit limit(100000);
            QVERIFY(limit.ok);
            saved = save(&w);
        }
        QVERIFY(!saved);
        QCOMPARE(progress, QStringList{QStringLiteral("正在保存字库...")});
        QCOMPARE(answerer.seen, QStringList{writeFailure});
        QCOMPARE(fileBytes(target), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("font.mcm")});
        QCOMPARE(pathField(&w)->text(), target);
        QVERIFY(w.isModified());
        QVERIFY(restorePoints(&w, 0) == points);
        QVERIFY(button(&w, "pushButtonResetChar")->isEnabled());

        // Once there is room again the same save goes through.
        QVERIFY(save(&w));
        QCOMPARE(fileBytes(target), mcmBytes(snapshot(&w)));
    }

    void failedWriteKeepsTheResetButtonOff()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("font.mcm"));
        MainWindow w;
        edit(&w);
        pathField(&w)->setText(target);
        MessageBoxAnswerer answerer(QMessageBox::Ok);
        {
            FileSizeLimit limit(5000);
            QVERIFY(limit.ok);
            QVERIFY(!save(&w));
        }
        QCOMPARE(answerer.seen, QStringList{writeFailure});
        QVERIFY(!QFile::exists(target));
        QVERIFY(!button(&w, "pushButtonResetChar")->isEnabled());
        QVERIFY(w.isModified());
    }

    // While a save lets events run, nothing may start another save, load over
    // it, close the window, or store the progress text as the file.
    void runningSaveIsGuarded()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("font.mcm"));
        const QString other = testData(QStringLiteral("betaflight-clarity.mcm"));
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        edit(&w, 0, 2);
        pathField(&w)->setText(target);
        const CharSet set = snapshot(&w);

        bool secondSave = true;
        bool closed = true;
        DialogSeen dialog;
        QString storedPath;
        CharSet duringSave;
        QTimer::singleShot(0, &w, [&] {
            secondSave = save(&w);
            FileDialogAnswerer dialogs{QString()};
            saveEntry(&w, 1)->trigger();
            saveEntry(&w, 2)->trigger();
            button(&w, "pushButtonBrowseMcm")->click();
            dialog = dialogs.seen;
            load(&w, other);
            emit scene(&w)->populateScene(other);
            duringSave = snapshot(&w);
            closed = w.close();
            storedPath = settings().value(QStringLiteral("McmFilePath")).toString();
            // An edit made while the file is written is not in it.
            edit(&w, 1, 2);
        });
        MessageBoxAnswerer answerer(QMessageBox::Save);
        QVERIFY(save(&w));
        QVERIFY(answerer.seen.isEmpty());
        QVERIFY(!secondSave);
        QVERIFY(!dialog.shown);
        QVERIFY(duringSave == set);
        QVERIFY(!closed);
        QVERIFY(w.isVisible());
        QCOMPARE(storedPath, target);

        QCOMPARE(fileBytes(target), mcmBytes(set));
        QCOMPARE(pathField(&w)->text(), target);
        QVERIFY(w.isModified());
        QVERIFY(restorePoints(&w, 0) == set);
    }

    void loadAsksAboutUnsavedChanges_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("savable");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<bool>("loads");
        for (bool dropped : {false, true}) {
            const char *how = dropped ? "dropped, " : "browsed, ";
            QTest::addRow("%sno changes", how)
                    << false << QMessageBox::Cancel << true << dropped << false << true;
            QTest::addRow("%ssave", how)
                    << true << QMessageBox::Save << true << dropped << true << true;
            QTest::addRow("%ssave fails", how)
                    << true << QMessageBox::Save << false << dropped << false << false;
            QTest::addRow("%signore", how)
                    << true << QMessageBox::Ignore << true << dropped << false << true;
            QTest::addRow("%scancel", how)
                    << true << QMessageBox::Cancel << true << dropped << false << false;
        }
    }
    void loadAsksAboutUnsavedChanges()
    {
        QFETCH(bool, edited);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, savable);
        QFETCH(bool, dropped);
        QFETCH(bool, saves);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        const QString current = dir.filePath(QStringLiteral("current.mcm"));
        // A copy: a wrong save must not reach the shared test data.
        const QString next = dir.filePath(QStringLiteral("next.mcm"));
        writeFile(next, fileBytes(testData(QStringLiteral("minimosd-extra-minimosd_2.4.1.6.mcm"))));
        const QByteArray old = fileBytes(testData(QStringLiteral("betaflight-clarity.mcm")));
        writeFile(current, old);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        load(&w, current);
        if (edited)
            edit(&w, 6, 2);
        if (!savable)
            pathField(&w)->setText(dir.path());
        const QString pathBefore = pathField(&w)->text();
        const CharSet before = snapshot(&w);

        MessageBoxAnswerer answerer(answer);
        FileDialogAnswerer dialog(next);
        if (dropped)
            emit scene(&w)->populateScene(next);
        else
            QTest::mouseClick(button(&w, "pushButtonBrowseMcm"), Qt::LeftButton);
        QCOMPARE(dialog.seen.shown, !dropped);

        QStringList expectedBoxes;
        if (edited)
            expectedBoxes << saveQuestion;
        if (edited && answer == QMessageBox::Save && !savable)
            expectedBoxes << writeFailure;
        QCOMPARE(answerer.seen, expectedBoxes);
        QCOMPARE(fileBytes(current), saves ? mcmBytes(before) : old);
        QVERIFY(snapshot(&w) == (loads ? readSet(next) : before));
        QCOMPARE(pathField(&w)->text(), loads ? next : pathBefore);
        QCOMPARE(w.isModified(), !loads);

        // A set just loaded holds nothing to save: closing asks nothing and
        // writes nothing.
        if (loads) {
            answerer.seen.clear();
            const QByteArray loaded = fileBytes(next);
            QVERIFY(w.close());
            QVERIFY(answerer.seen.isEmpty());
            QCOMPARE(fileBytes(next), loaded);
        }
    }

    void browseDialog()
    {
        const QString start = testData(QStringLiteral("betaflight-clarity.mcm"));
        MainWindow w;
        pathField(&w)->setText(start);
        const CharSet before = snapshot(&w);
        FileDialogAnswerer cancel{QString()};
        QTest::mouseClick(button(&w, "pushButtonBrowseMcm"), Qt::LeftButton);
        QVERIFY(cancel.seen.shown);
        QCOMPARE(cancel.seen.title, QStringLiteral("Choose Mcm file"));
        QCOMPARE(cancel.seen.filters, QStringList{QStringLiteral("MCM file(*.mcm)")});
        QCOMPARE(cancel.seen.startFile, start);
        QVERIFY(snapshot(&w) == before);
        QVERIFY(!button(&w, "pushButtonResetChar")->isEnabled());
    }

    void startUpReload_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("loads");
        QTest::newRow("nothing stored") << QString() << QStringList() << false;
        QTest::newRow("existing file") << testData(QStringLiteral("betaflight-default.mcm"))
                                       << QStringList() << true;
        QTest::newRow("missing file") << QStringLiteral("/nonexistent/font.mcm") << QStringList()
                                      << false;
        QTest::newRow("folder") << QDir::tempPath() << QStringList{readFailure} << false;
        QTest::newRow("FIFO") << "FIFO" << QStringList{readFailure} << false;
        QTest::newRow("device") << "/dev/zero" << QStringList{readFailure} << false;
    }
    void startUpReload()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, boxes);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        if (stored == QLatin1String("FIFO")) {
            stored = dir.filePath(QStringLiteral("font.mcm"));
            QCOMPARE(mkfifo(QFile::encodeName(stored).constData(), 0600), 0);
        }
        if (!stored.isNull())
            settings().setValue(QStringLiteral("McmFilePath"), stored);
        settings().setValue(QStringLiteral("PicturePath"), QStringLiteral("/pictures/logo.png"));

        MessageBoxAnswerer answerer(QMessageBox::Ok);
        FifoUnblocker unblocker(stored);
        MainWindow w;
        QVERIFY2(!unblocker.needed, "start-up waited for a writer");
        QCOMPARE(answerer.seen, boxes);
        QCOMPARE(pathField(&w)->text(), stored);
        QVERIFY(!w.isModified());
        QVERIFY(!button(&w, "pushButtonUndo")->isEnabled());
        QCOMPARE(button(&w, "pushButtonResetChar")->isEnabled(), loads);
        if (loads)
            QVERIFY(snapshot(&w) == readSet(stored));
        else
            QCOMPARE(snapshot(&w).byte(300, 7), 0x55);

        // What is stored on closing is read back by the next start.
        pathField(&w)->setText(QStringLiteral("typed.mcm"));
        QVERIFY(w.close());
        QSettings after(QStringLiteral("Velquor"), QStringLiteral("Fontwright"));
        QCOMPARE(after.value(QStringLiteral("McmFilePath")).toString(), QStringLiteral("typed.mcm"));
        QCOMPARE(after.value(QStringLiteral("PicturePath")).toString(),
                 QStringLiteral("/pictures/logo.png"));
        QCOMPARE(after.value(QStringLiteral("InstallPath")).toString(),
                 QCoreApplication::applicationFilePath());
        QVERIFY(QFile::exists(after.fileName()));
        QVERIFY(after.fileName().startsWith(settingsDir.path()));
    }

    // A page saved alone puts only that page into a file: the other page's
    // changes still count as unsaved, and only the saved page takes new
    // restore points.
    void pageSavedAloneLeavesTheOtherPageUnsaved_data()
    {
        QTest::addColumn<bool>("otherPageEdited");
        QTest::addColumn<bool>("editDuringWrite");
        QTest::newRow("only the saved page edited") << false << false;
        QTest::newRow("the other page edited") << true << false;
        QTest::newRow("the saved page edited during the write") << false << true;
    }
    void pageSavedAloneLeavesTheOtherPageUnsaved()
    {
        QFETCH(bool, otherPageEdited);
        QFETCH(bool, editDuringWrite);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("font.mcm"));
        const QString half = dir.filePath(QStringLiteral("page2.mcm"));
        writeFile(source, mcmBytes(patternSet()));
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        load(&w, source);
        if (otherPageEdited)
            edit(&w, 4, 2);
        QTest::mouseClick(button(&w, "pushButtonPage"), Qt::LeftButton);
        edit(&w, 9, 2);
        const CharSet set = snapshot(&w);

        bool editedDuringWrite = false;
        QTimer during;
        connect(&during, &QTimer::timeout, &w, [&] {
            if (editDuringWrite && !editedDuringWrite && pathField(&w)->text() == progressText) {
                editedDuringWrite = true;
                edit(&w, 20, 0);
            }
        });
        during.start(0);
        FileDialogAnswerer answer(half);
        saveEntry(&w, 2)->trigger();
        during.stop();
        QVERIFY(answer.seen.shown);
        QCOMPARE(editedDuringWrite, editDuringWrite);
        QCOMPARE(fileBytes(half), mcmBytes(set, 256, 256));

        const bool unsaved = otherPageEdited || editDuringWrite;
        QCOMPARE(w.isModified(), unsaved);
        CharSet points = patternSet();
        for (int id = 256; id < 512; ++id)
            for (int i = 0; i < CharSet::RecordBytes; ++i)
                points.setByte(id, i, set.byte(id, i));
        QVERIFY(restorePoints(&w, 1) == points);

        MessageBoxAnswerer answerer(QMessageBox::Cancel);
        QCOMPARE(w.close(), !unsaved);
        QCOMPARE(answerer.seen, unsaved ? QStringList{saveQuestion} : QStringList());
    }

    // An edit made while the answer's save was writing is not in the file;
    // the question comes again, and the second save holds the edit.
    void questionComesAgainAfterAnEditDuringItsSave_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::newRow("close") << true;
        QTest::newRow("load") << false;
    }
    void questionComesAgainAfterAnEditDuringItsSave()
    {
        QFETCH(bool, closing);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("font.mcm"));
        const QString next = testData(QStringLiteral("betaflight-clarity.mcm"));
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        edit(&w, 0, 2);
        pathField(&w)->setText(target);

        CharSet withEdit;
        bool edited = false;
        QTimer during;
        connect(&during, &QTimer::timeout, &w, [&] {
            if (!edited && pathField(&w)->text() == progressText) {
                edited = true;
                edit(&w, 1, 2);
                withEdit = snapshot(&w);
            }
        });
        during.start(0);
        MessageBoxAnswerer answerer(QMessageBox::Save);
        if (closing)
            QVERIFY(w.close());
        else
            load(&w, next);
        during.stop();
        QVERIFY(edited);
        QCOMPARE(answerer.seen, (QStringList{saveQuestion, saveQuestion}));
        QCOMPARE(fileBytes(target), mcmBytes(withEdit));
        if (!closing)
            QVERIFY(snapshot(&w) == readSet(next));
    }

    // Settings that cannot be written are reported once at the close that
    // tried. A folder where the settings file should be defeats root too.
    void unwritableSettingsAreReported()
    {
        const QString file = settings().fileName();
        QFile::remove(file);
        QVERIFY(QDir().mkpath(file));
        QStringList seen;
        bool closed = false;
        {
            MessageBoxAnswerer answerer(QMessageBox::Ok);
            MainWindow w;
            closed = w.close();
            seen = answerer.seen;
        }
        QVERIFY(QDir(file).removeRecursively());
        QVERIFY(closed);
        QCOMPARE(seen, QStringList{QStringLiteral("警告|<font color=red>无法写入设置文件 %1.</color>")
                                           .arg(file.toHtmlEscaped())});
    }

    // The filler belongs to its character: an exchange on the page takes it
    // along, and undo brings glyph and filler back together.
    void fillerTravelsWithItsCharacter()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("saved.mcm"));
        const QString source = testData(QStringLiteral("inav-default.mcm"));
        const QList<QByteArray> in = strippedLines(fileBytes(source));
        auto charLines = [](const QList<QByteArray> &lines, int id) { return lines.mid(1 + id * 64, 64); };
        QCOMPARE(charLines(in, 45).at(54), QByteArray("01110011"));
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        load(&w, source);
        pathField(&w)->setText(target);

        dragCell(&w, 45, 47, Qt::ShiftModifier);
        QCOMPARE(cellAt(&w, 47)->byte(54), 0x73);
        QVERIFY(save(&w));
        QList<QByteArray> out = strippedLines(fileBytes(target));
        QCOMPARE(charLines(out, 47), charLines(in, 45));
        QCOMPARE(charLines(out, 45), charLines(in, 47));

        QTest::mouseClick(button(&w, "pushButtonUndo"), Qt::LeftButton);
        QVERIFY(save(&w));
        out = strippedLines(fileBytes(target));
        for (int id : {45, 46, 47})
            QCOMPARE(charLines(out, id), charLines(in, id));
        QTest::mouseClick(button(&w, "pushButtonRedo"), Qt::LeftButton);
        QCOMPARE(cellAt(&w, 47)->byte(54), 0x73);
        QCOMPARE(cellAt(&w, 45)->byte(54), 0x55);
    }

    // The character buttons change pixels only.
    void pixelEditsLeaveTheFiller_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("清空") << "pushButtonClearChar";
        QTest::newRow("反色") << "pushButtonReverseColor";
        QTest::newRow("加边") << "pushButtonAddEdge";
        QTest::newRow("去边") << "pushButtonRemoveEdge";
    }
    void pixelEditsLeaveTheFiller()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("font.mcm"));
        CharSet set = patternSet();
        for (int i = 0; i < 54; ++i) // black and white only, so that every button has work
            set.setByte(45, i, i % 3 == 0 ? 0x88 : 0x00);
        writeFile(source, mcmBytes(set));
        MainWindow w;
        load(&w, source);
        scene(&w)->clearSelection();
        cellAt(&w, 45)->setSelected(true);
        cellAt(&w, 46)->setSelected(true);

        QTest::mouseClick(w.findChild<QPushButton *>(name), Qt::LeftButton);
        const CharSet after = snapshot(&w);
        QVERIFY(after != set);
        for (int id = 0; id < 512; ++id)
            for (int i = 54; i < 64; ++i)
                QCOMPARE(after.byte(id, i), set.byte(id, i));
    }
};

int main(int argc, char *argv[])
{
    Unprivileged::becomeNobodyIfAsked();
    QApplication app(argc, argv);
    tst_MainWindowFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow_files.moc"
