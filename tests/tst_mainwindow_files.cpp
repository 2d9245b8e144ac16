/*
 * Drives the main window's font-file paths end to end: loading a character set from disk, saving
 * it whole or one 256-character page at a time, and how each failure leaves the set, the restore
 * points, the path field, the undo history and the files on disk. Helpers near the top build
 * expected files as lists of eight-digit lines, so a saved file can be compared with writtenFile
 * of the expected lines. Dialogs are answered from inside their own event loops by
 * FileDialogAnswerer and MessageBoxAnswerer, whose recorded box texts are checked against the
 * constants. Timers started before a save fire while the save runs events, so tests can edit,
 * close or reload in the middle of a write. Settings are pointed into a private temporary folder
 * and cleared before each test.
 */
#include "fifopartner.h"
#include "mainwindowfixture.h"
#include "mcmfile.h"
#include "mcmlines.h"
#include "startup.h"
#include "testdata.h"
#include "unprivileged.h"

#include <QtTest>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

using namespace Fixture;

// Lets QMessageBox::StandardButton serve as a data column and a QFETCH type in
// loadAsksAboutUnsavedChanges.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// What a file dialog showed before it was answered.
struct DialogSeen
{
    // Becomes true at the first dialog seen; the other fields then hold that first dialog's title,
    // name filters and initially selected file, and later dialogs answered by the same object
    // leave them as they are.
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
    // A timer ticking every 10 ms looks at the active modal widget and acts only when it is a
    // QFileDialog and an event loop is running. Every dialog that comes up while the object lives
    // gets the same answer, and destroying the object stops the timer. This is why tests put a
    // cancelling answerer in braces before making the next one.
    explicit FileDialogAnswerer(const QString &fileName)
    {
        connect(&timer, &QTimer::timeout, this, [this, fileName] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // A tick outside any event loop, or with no file dialog up, does nothing and waits for
            // the next tick.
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
                // The name goes into the dialog's own line edit, found by its object name, before
                // accept. The dialog therefore runs its own checks on it, such as the question
                // about replacing an existing file that several tests answer with Yes.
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

// Lowers the largest file this process may write. What a write beyond it
// does is what the program's own start-up makes of it: the test sets up no
// signal handling of its own.
class FileSizeLimit
{
public:
    // Only the soft limit is lowered. The hard limit is kept, so the destructor can raise the soft
    // limit back. ok tells whether setrlimit accepted the change. The old limits return when the
    // object goes out of scope, so a test ends the shortage at a closing brace.
    explicit FileSizeLimit(rlim_t bytes)
    {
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

// Leaves a socket node at path by binding an AF_UNIX stream socket there and closing it; the node
// stays on disk after the close. It returns false when the encoded path does not fit in sun_path
// with room for the terminating zero that the zero-initialised address supplies. It also returns
// false when socket or bind fails, for example because something already exists at the path.
bool makeSocketNode(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= int(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return made;
}

// What a node is, without following a link: kind, identity and content size.
QList<qint64> nodeIdentity(const QString &path)
{
    // lstat keeps a symbolic link as itself, and a failure gives an empty list. Device and inode
    // show whether the node was replaced by a new one, the mode gives its kind and permissions,
    // and rdev gives a device's numbers. The size counts only for regular files, so the size a
    // FIFO or device reports never enters the comparison.
    struct stat info;
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {qint64(info.st_dev), qint64(info.st_ino), qint64(info.st_mode), qint64(info.st_rdev),
            S_ISREG(info.st_mode) ? qint64(info.st_size) : 0};
}

// Lists every entry except . and .., hidden and system ones included. A leftover temporary file,
// FIFO, socket or device node therefore shows when before and after lists are compared. Sorting by
// name makes the two lists compare in order.
QStringList folderEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

// Takes a line already stripped of its line end: exactly eight characters, each 0 or 1. A line
// that still ends in CR is nine characters long and fails.
bool isDigitLine(const QByteArray &line)
{
    return line.size() == 8 && line.count('0') + line.count('1') == 8;
}

// What the save writes: the header, then 512 characters of 64 eight-digit
// lines, every line ending in CR LF.
bool isWrittenForm(const QByteArray &bytes)
{
    // Splitting on LF leaves the CR on each line and an empty element after the final LF. A
    // complete file therefore gives 1 header + 32768 digit lines + 1 empty = 32770 elements. A
    // file without a final LF, or with bare LF line ends, fails here or in the loop below.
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

// What the expectations below are made of, written out as a file holds them.
const QByteArray blackLine("00000000");
// The tests pair edit(..., 2) with whiteLine, byte 0xAA, and edit with the default colour 0 with
// blackLine, byte 0x00.
const QByteArray whiteLine("10101010");
// As a byte this is 0x55, the value startUpReload reads from a window that loaded nothing.
const QByteArray blankLine("01010101"); // a transparent pixel byte, and the usual filler

// The 512 characters' 64 lines each as a file's own text gives them, for a
// file whose characters all have their 64 lines; the characters it lacks
// are black with the usual filler.
QList<QByteArray> characterLines(const QByteArray &file)
{
    // strippedLines drops the line ends and mid(1) drops the header. The loop starts at the first
    // character the file does not hold. Example: a 256-character file gives 16384 lines, so
    // characters 256 to 511 are appended, each as 54 black pixel lines and 10 filler lines,
    // reaching 32768.
    QList<QByteArray> lines = strippedLines(file).mid(1);
    for (qsizetype id = lines.size() / 64; id < 512; ++id)
        lines += QList<QByteArray>(54, blackLine) + QList<QByteArray>(10, blankLine);
    return lines;
}

// The lines of a window that holds only new, transparent characters.
QList<QByteArray> blankSetLines() { return QList<QByteArray>(512 * 64, blankLine); }

// The pixel lines of a character cleared to one colour.
void clearLines(QList<QByteArray> &lines, int id, const QByteArray &line)
{
    // Only the character's 54 pixel lines change; its 10 filler lines, from id * 64 + 54 on, keep
    // what they held.
    for (int k = 0; k < 54; ++k)
        lines[id * 64 + k] = line;
}

// A file in the written form: the header, then these lines, CR LF after each.
QByteArray writtenFile(const QList<QByteArray> &lines)
{
    // Example: lines a and b give the header, a and b, each followed by CR LF, the last line
    // included, as isWrittenForm requires.
    return "MAX7456\r\n" + lines.join("\r\n") + "\r\n";
}

// A set as such lines: each byte's eight binary digits, highest bit first.
QList<QByteArray> digitLines(const CharSet &cs)
{
    QList<QByteArray> lines;
    for (int id = 0; id < 512; ++id)
        for (int i = 0; i < CharSet::RecordBytes; ++i)
            lines << QByteArray::number(cs.byte(id, i), 2).rightJustified(8, '0');
    return lines;
}

// These constants are compared with the entries of MessageBoxAnswerer's seen list, each entry a
// box's title and text joined by a bar. Tests compare whole lists, so an extra or a missing box
// fails.
const QString writeFailure = QStringLiteral("警告|<font color=red>无法读写指定的mcm文件.</color>");
const QString readFailure = QStringLiteral("警告|<font color=red>无法打开指定的mcm文件.</color>");
const QString saveQuestion = QStringLiteral("提示|是否保存修改?");
// The path field shows this text while a save runs. Timers in the tests watch for it to know that
// a write is under way.
const QString progressText = QStringLiteral("正在保存字库...");
// Boxes whose text starts this way come from the file dialog titled Save as... asking whether to
// replace an existing file. Tests remove them before comparing.
const QString replaceQuestionStart = QStringLiteral("Save as...|");
// The two in-place failure texts extend writeFailure with whether the file on disk kept its old
// bytes.
const QString writeFailureFileKept = writeFailure + QStringLiteral("<br>磁盘上的文件保持原样.");
const QString writeFailureFileChanged =
        writeFailure + QStringLiteral("<br>磁盘上的文件已被部分改写, 未能恢复原样.");

} // namespace

class tst_MainWindowFiles : public QObject
{
    Q_OBJECT

private:
    // initTestCase points the settings into this folder for the whole run. The folder lives as
    // long as the test object.
    QTemporaryDir settingsDir;

    static QString testData(const QString &name) { return TestData::path(name); }
    // A missing or unreadable file gives an empty array, so a comparison with expected bytes fails
    // instead of aborting.
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // On failure QVERIFY and QCOMPARE return from this helper only, not from the calling test. The
    // caller goes on, though the test is already marked failed.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // Runs McmFile::write into memory, giving the bytes a save of characters first to first +
    // count - 1 produces. Tests compare saved files with it, for example mcmBytes(set, 256, 256)
    // for a second page saved alone.
    static QByteArray mcmBytes(const CharSet &cs, int first = 0, int count = 512)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        McmFile::write(&buffer, cs, first, count);
        return buffer.data();
    }
    // The set a file loads as.
    static CharSet readFile(const QString &path)
    {
        // Aborts the whole run with qFatal when the file cannot be opened or parsed, because
        // callers use the result as the reference set.
        QFile f(path);
        const std::optional<CharSet> cs =
                f.open(QIODevice::ReadOnly) ? McmFile::read(&f) : std::nullopt;
        if (!cs)
            qFatal("cannot read %s", qPrintable(path));
        return *cs;
    }
    static QLineEdit *pathField(MainWindow *w) { return part<QLineEdit>(w, "lineEditMcmPath"); }
    static QPushButton *button(MainWindow *w, const char *name) { return part<QPushButton>(w, name); }
    // Menu entries by position: 0 save, 1 save as, 2 save as a 256-character file, in the order
    // saveMenuEntries checks. value() gives null for a position past the end.
    static QAction *saveEntry(MainWindow *w, int i)
    {
        return button(w, "pushButtonSaveCharset")->menu()->actions().value(i);
    }
    // Calls the window's saveCharset slot by name through the meta-object system, without the
    // menu. ok stays false if the call cannot be made.
    static bool save(MainWindow *w)
    {
        bool ok = false;
        QMetaObject::invokeMethod(w, "saveCharset", Q_RETURN_ARG(bool, ok));
        return ok;
    }
    // Calls the window's populateScene slot by name with the path. Unlike Browse, this shows no
    // file dialog.
    static void load(MainWindow *w, const QString &path)
    {
        QMetaObject::invokeMethod(w, "populateScene", Q_ARG(QString, path));
    }
    // The scene's charsetChangging signal goes out before the cell is cleared, and after this
    // loadReplacesTheSet finds Undo enabled. index counts on the page shown: after showPage(w, 1),
    // edit(w, 7, 0) changes character 263, as saveWritesTheWholeSet expects. colour is passed to
    // McmChar::clear.
    static void edit(MainWindow *w, int index = 0, char colour = 0)
    {
        emit scene(w)->charsetChangging();
        cellAt(w, index)->clear(colour);
    }
    // Every cell's restore point, by character id; the cells are left as they were.
    static CharSet restorePoints(MainWindow *w, int shownPage)
    {
        // Reads each restore point through the cell itself. It keeps the current bytes, lets
        // reset() bring back the restore point, copies that by the cell's id, then puts the kept
        // bytes back. Each page's cells are reached by showing that page, and every scene item is
        // taken to be an McmChar. Afterwards shownPage is shown again, so callers pass the page
        // they were on.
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
    // Append never truncates an existing file. A missing file would be created if the folder
    // allowed it, so every use of this helper expects false, showing that permissions bar this
    // user.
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
        // If the test data is missing, the run stops here with the reason TestData::problem gives.
        QVERIFY2(TestData::problem().isEmpty(), qPrintable(TestData::problem()));
        QVERIFY(settingsDir.isValid());
        isolateSettings(settingsDir);
    }
    // Each test starts with empty settings, so a path stored by one test's window is not reloaded
    // when the next window starts.
    void init() { settings().clear(); }

    void loadReplacesTheSet_data()
    {
        QTest::addColumn<QString>("name");
        // Rows with halfSet load a 256-character file, whose second page must come out black.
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
        // before is the edited, reindexed set; the load must differ from it.
        const CharSet before = snapshot(&w);

        // Ignore answers the save question raised by the edit, so the edit is dropped and the load
        // goes ahead.
        MessageBoxAnswerer answerer(QMessageBox::Ignore);
        load(&w, testData(name));
        QCOMPARE(answerer.seen, QStringList{saveQuestion});
        const QList<QByteArray> file = characterLines(fileBytes(testData(name)));
        QCOMPARE(digitLines(snapshot(&w)), file);
        QVERIFY(snapshot(&w) != before);
        QCOMPARE(digitLines(restorePoints(&w, 0)), file);
        // Positions follow ids again: cell 0 at the origin, cell 1 at x 12.
        QCOMPARE(cellAt(&w, 0)->pos(), QPointF(0, 0));
        QCOMPARE(cellAt(&w, 1)->pos(), QPointF(12, 0));
        // The loop condition includes halfSet, so for a full file the loop makes no pass. Only the
        // 54 pixel bytes are checked here, since characterLines already fixed the fillers.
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
        // A plain file whose reads fail, as on a failing disk.
        QTest::newRow("read error") << "/proc/self/mem";
    }
    void loadFailureChangesNothing()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("font.mcm"));
        if (what == QLatin1String("folder")) {
            path = dir.path();
        } else if (what == QLatin1String("unreadable")) {
            // Permission bits alone do not stop root, which is why the unreadable case runs
            // unprivileged.
            RUN_UNPRIVILEGED_WHEN_ROOT();
            QVERIFY(QFile::copy(testData(QStringLiteral("betaflight-clarity.mcm")), path));
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
            QVERIFY(!isReadableByUs(path));
        } else if (what == QLatin1String("FIFO")) {
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (what.startsWith(QLatin1Char('/'))) {
            path = what;
        }
        // For a FIFO, opening it to read could wait for a writer. The unblocker exists to end such
        // a wait, and needed reports whether it had to.
        FifoUnblocker unblocker(path);
        MainWindow w;
        pathField(&w)->setText(QStringLiteral("typed.mcm"));
        edit(&w, 3, 2);
        const CharSet before = snapshot(&w);
        // Both are taken after the edit, so the failed load must keep the edit and its restore
        // points, and Undo stays enabled.
        const CharSet points = restorePoints(&w, 0);

        MessageBoxAnswerer answerer(QMessageBox::Ignore);
        load(&w, path);
        // Ignore lets the load go on past the save question. The load then fails, so the edit
        // survives and the set still counts as modified.
        QCOMPARE(answerer.seen, (QStringList{saveQuestion, readFailure}));
        QVERIFY(snapshot(&w) == before);
        QVERIFY(restorePoints(&w, 0) == points);
        QCOMPARE(pathField(&w)->text(), QStringLiteral("typed.mcm"));
        QVERIFY(button(&w, "pushButtonUndo")->isEnabled());
        // This window has loaded nothing, so Reset is off, and a failed load does not switch it
        // on.
        QVERIFY(!button(&w, "pushButtonResetChar")->isEnabled());
        QVERIFY(w.isModified());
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
        // At least eight real fonts must be present, which catches an empty or wrong data folder.
        QVERIFY(names.size() >= 8);
        for (const QString &name : names)
            QTest::newRow(qPrintable(name))
                    << fileBytes(dir.filePath(name)) << (name == QLatin1String("inav-digital_nav.mcm"));
        const QByteArray pattern = mcmBytes(patternSet());
        QTest::newRow("written form, filler of many values") << pattern << true;
        // Header plus 300 whole characters plus the 54 pixel lines of character 300, joined by
        // bare LF with no final line end.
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
        // Every font used here holds at least a whole first page.
        QVERIFY(whole >= 256);
        if (writtenForm)
            QCOMPARE(saved, original);
    }

    void saveWritesTheWholeSet_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("new file") << QByteArray() << false;
        QTest::newRow("older, longer file") << QByteArray(400000, '1') << false;
        QTest::newRow("older, shorter file") << QByteArray("MAX7456\r\n") << false;
        // The plain file that a link names takes the set; the link stays.
        QTest::newRow("a link naming a font") << fileBytes(testData(QStringLiteral("inav-default.mcm")))
                                              << true;
    }
    void saveWritesTheWholeSet()
    {
        QFETCH(QByteArray, old);
        QFETCH(bool, throughLink);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("font.mcm"));
        const QString linked = dir.filePath(QStringLiteral("linked.mcm"));
        // An empty old means no file is there beforehand. In the link row, the old bytes go to
        // linked.mcm and font.mcm becomes a symbolic link to it.
        if (!old.isEmpty())
            writeFile(throughLink ? linked : target, old);
        if (throughLink)
            QVERIFY(QFile::link(linked, target));
        MainWindow w;
        load(&w, testData(QStringLiteral("betaflight-large.mcm")));
        edit(&w, 5, 2);
        showPage(&w, 1);
        edit(&w, 7, 0);
        showPage(&w, 0);
        QVERIFY(w.isModified());
        const CharSet set = snapshot(&w);

        QStringList progress;
        // A zero timer fires at the first event-loop turn, which comes inside the save. It records
        // what the path field shows then, and it fires only once.
        QTimer::singleShot(0, &w, [&] { progress << pathField(&w)->text(); });
        pathField(&w)->setText(target);
        MessageBoxAnswerer answerer(QMessageBox::Ok);
        QVERIFY(save(&w));
        QVERIFY(answerer.seen.isEmpty());
        QCOMPARE(progress, QStringList{QStringLiteral("正在保存字库...")});

        QList<QByteArray> expected =
                characterLines(fileBytes(testData(QStringLiteral("betaflight-large.mcm"))));
        clearLines(expected, 5, whiteLine);
        clearLines(expected, 256 + 7, blackLine);
        const QByteArray saved = fileBytes(target);
        // 327689 bytes = 9 header bytes (MAX7456, CR, LF) + 512 * 64 lines of 10 bytes (8 digits,
        // CR, LF) = 9 + 327680.
        QCOMPARE(saved.size(), 327689);
        QCOMPARE(saved, writtenFile(expected));
        QCOMPARE(pathField(&w)->text(), target);
        QVERIFY(!w.isModified());
        // After the save the restore points are the saved set.
        QVERIFY(restorePoints(&w, 0) == set);
        QVERIFY(button(&w, "pushButtonResetChar")->isEnabled());
        // The history stays.
        QVERIFY(button(&w, "pushButtonUndo")->isEnabled());
        QCOMPARE(QFileInfo(target).isSymLink(), throughLink);
        QStringList entries{QStringLiteral("font.mcm")};
        if (throughLink)
            entries << QStringLiteral("linked.mcm");
        // QDir::Files lists the link too. Only these names being present shows the save left no
        // temporary file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), entries);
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
        // A new window's set is all transparent. The default-colour edit clears character 0 to
        // black, and entry 0 then writes the set to the path typed in the field.
        edit(&w);
        saveEntry(&w, 0)->trigger();
        QList<QByteArray> expected = blankSetLines();
        clearLines(expected, 0, blackLine);
        QCOMPARE(fileBytes(target), writtenFile(expected));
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
            // The braces end the cancelling answerer before the next one is made, so each dialog
            // gets the intended answer.
            FileDialogAnswerer cancel{QString()};
            saveEntry(&w, 1)->trigger();
            QVERIFY(cancel.seen.shown);
            QCOMPARE(cancel.seen.title, QStringLiteral("Save as..."));
            QCOMPARE(cancel.seen.filters, QStringList{QStringLiteral("Mcm file(*.mcm)")});
            // The dialog starts at the path typed in the field.
            QCOMPARE(cancel.seen.startFile, start);
        }
        QCOMPARE(pathField(&w)->text(), start);
        QVERIFY(w.isModified());
        // The cancelled save-as made no file.
        QVERIFY(QDir(dir.path()).isEmpty());

        FileDialogAnswerer answer(chosen);
        saveEntry(&w, 1)->trigger();
        QVERIFY(answer.seen.shown);
        QCOMPARE(pathField(&w)->text(), chosen);
        QList<QByteArray> expected = blankSetLines();
        clearLines(expected, 0, blackLine);
        QCOMPARE(fileBytes(chosen), writtenFile(expected));
        QVERIFY(!w.isModified());
    }

    void saveSecondPageAs256()
    {
        QTemporaryDir dir;
        const QString half = dir.filePath(QStringLiteral("page2.mcm"));
        MainWindow w;
        load(&w, testData(QStringLiteral("inav-digital_nav.mcm")));
        // The page button switches to the second page, and its text names the page shown.
        button(&w, "pushButtonPage")->click();
        QCOMPARE(button(&w, "pushButtonPage")->text(), QStringLiteral("Page2"));
        edit(&w, 9, 2);
        const CharSet set = snapshot(&w);

        FileDialogAnswerer answer(half);
        saveEntry(&w, 2)->trigger();
        QVERIFY(answer.seen.shown);
        QList<QByteArray> expected =
                characterLines(fileBytes(testData(QStringLiteral("inav-digital_nav.mcm"))));
        clearLines(expected, 256 + 9, whiteLine);
        const QByteArray saved = fileBytes(half);
        // 163849 = 9 header bytes + 256 * 64 lines * 10 bytes.
        QCOMPARE(saved.size(), 163849);
        // expected.mid(256 * 64) holds characters 256 to 511, which become the file's characters 0
        // to 255.
        QCOMPARE(saved, writtenFile(expected.mid(256 * 64)));
        QVERIFY(!w.isModified());
        // Page one was loaded and left alone, and page two was just saved, so the restore points
        // on both pages match the shown set.
        QVERIFY(restorePoints(&w, 1) == set);

        // The next plain save writes all 512 characters again.
        QVERIFY(save(&w));
        QCOMPARE(fileBytes(half), writtenFile(expected));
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
        // A cancelled 256-character save writes nothing. It also leaves no page-alone mode behind:
        // the next plain save writes 327689 bytes, all 512 characters.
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
        // /proc/version lies on the proc file system, which takes no write.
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
        // OK dismisses the failure box, and the save returns false.
        QVERIFY(!save(&w));
        QCOMPARE(answerer.seen, QStringList{writeFailure});
        QCOMPARE(pathField(&w)->text(), target);
        QVERIFY(w.isModified());
        QVERIFY(restorePoints(&w, 0) == points);
        // Reset stays off: the window loaded nothing, and the failed save left the restore points
        // as they were.
        QVERIFY(!button(&w, "pushButtonResetChar")->isEnabled());
        if (!old.isEmpty())
            QCOMPARE(fileBytes(target), old);
        // For rows whose target lies in dir, the folder holds only what was put there, hidden
        // files included: font.mcm for the read-only row, nothing for the others.
        if (what != QLatin1String("empty") && !what.startsWith(QLatin1Char('/')))
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                     what == QLatin1String("read-only") ? QStringList{QStringLiteral("font.mcm")}
                                                       : QStringList());
    }

    // A folder that takes no new file cannot hold the save's temporary file;
    // the writable file in it is then written in place, and ends where the
    // new contents end.
    void writableFileInAReadOnlyFolder_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<bool>("pageAlone");
        QTest::newRow("保存 over a 256-character file") << "betaflight-clarity.mcm" << false;
        QTest::newRow("保存为256字库 over a 512-character file") << "inav-digital_nav.mcm" << true;
    }
    void writableFileInAReadOnlyFolder()
    {
        QFETCH(QString, font);
        QFETCH(bool, pageAlone);
        RUN_UNPRIVILEGED_WHEN_ROOT();
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("font.mcm"));
        writeFile(target, fileBytes(testData(font)));
        MainWindow w;
        load(&w, target);
        edit(&w, 3, 2);
        // Gives the folder its write permission back on every way out, so QTemporaryDir can remove
        // it.
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner);
        });
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // other.mcm cannot be created, which confirms the folder refuses new files.
        QVERIFY(!isWritableByUs(dir.filePath(QStringLiteral("other.mcm"))));

        // Yes to the file dialog's question about replacing the file.
        MessageBoxAnswerer answerer(QMessageBox::Yes);
        bool saved = true;
        if (pageAlone) {
            FileDialogAnswerer answer(target);
            saveEntry(&w, 2)->trigger();
            QVERIFY(answer.seen.shown);
        } else {
            saved = save(&w);
        }
        QVERIFY(saved);
        // In the page-alone row the file dialog asks about replacing font.mcm. That question is
        // the only box allowed.
        answerer.seen.removeIf([](const QString &box) { return box.startsWith(replaceQuestionStart); });
        QVERIFY(answerer.seen.isEmpty());
        QList<QByteArray> expected = characterLines(fileBytes(testData(font)));
        clearLines(expected, 3, whiteLine);
        if (pageAlone)
            expected = expected.mid(0, 256 * 64);
        const QByteArray written = fileBytes(target);
        // McmFile::fileSize gives the size of a file of that many characters. In the page-alone
        // row this shows the old 512-character file was cut short, not only overwritten at its
        // start.
        QCOMPARE(written.size(), McmFile::fileSize(pageAlone ? 256 : 512));
        QCOMPARE(written, writtenFile(expected));
        // The second page of the 512-character file is in no file now.
        QCOMPARE(w.isModified(), pageAlone);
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
            // 100000 bytes is well under the 327689 a full save needs, so the write fails
            // part-way. The limit ends at the brace, before anything below reads or writes.
            FileSizeLimit limit(100000);
            QVERIFY(limit.ok);
            saved = save(&w);
        }
        QVERIFY(!saved);
        QCOMPARE(progress, QStringList{QStringLiteral("正在保存字库...")});
        QCOMPARE(answerer.seen, QStringList{writeFailure});
        QCOMPARE(fileBytes(target), old);
        // With hidden files included, only font.mcm is present, so nothing temporary stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("font.mcm")});
        QCOMPARE(pathField(&w)->text(), target);
        QVERIFY(w.isModified());
        QVERIFY(restorePoints(&w, 0) == points);
        // Reset stays on, because the loaded file's restore points survive the failure.
        QVERIFY(button(&w, "pushButtonResetChar")->isEnabled());

        // Once there is room again the same save goes through.
        QVERIFY(save(&w));
        QList<QByteArray> expected = characterLines(old);
        clearLines(expected, 2, whiteLine);
        QCOMPARE(fileBytes(target), writtenFile(expected));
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
            // 5000 bytes cannot hold the save. The file did not exist before, and after the
            // failure it still does not.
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
        // Runs at the first event-loop turn inside the outer save. Each step tries something the
        // running save must refuse or ignore: a nested save, the three dialog routes (any dialog
        // shown would be recorded), a load by call and by the scene's signal, and a close. It then
        // reads the path the settings hold.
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
        // Save answers any question about unsaved changes. None may come up, so the list must stay
        // empty.
        MessageBoxAnswerer answerer(QMessageBox::Save);
        QVERIFY(save(&w));
        QVERIFY(answerer.seen.isEmpty());
        QVERIFY(!secondSave);
        QVERIFY(!dialog.shown);
        // duringSave equals the set from before both loads, so neither load replaced it.
        QVERIFY(duringSave == set);
        QVERIFY(!closed);
        QVERIFY(w.isVisible());
        // Settings hold the target, not the progress text the field showed during the write.
        QCOMPARE(storedPath, target);

        QList<QByteArray> expected = blankSetLines();
        clearLines(expected, 0, whiteLine);
        QCOMPARE(fileBytes(target), writtenFile(expected));
        QCOMPARE(pathField(&w)->text(), target);
        // The set is still modified, because the edit made during the write is not in the file.
        // The restore points are the written set.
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
        // Each answer is tried for Browse and for a drop. The last two columns say whether
        // current.mcm gets saved and whether next.mcm gets loaded. A Save whose write fails stops
        // the load.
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
        // The file dialog answers with this path, and a drop passes it directly.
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
        // The file dialog comes up only for Browse.
        QCOMPARE(dialog.seen.shown, !dropped);

        QStringList expectedBoxes;
        if (edited)
            expectedBoxes << saveQuestion;
        if (edited && answer == QMessageBox::Save && !savable)
            expectedBoxes << writeFailure;
        QCOMPARE(answerer.seen, expectedBoxes);
        // After a save, current.mcm holds the clarity font with character 6 cleared to white.
        QList<QByteArray> savedLines = characterLines(old);
        clearLines(savedLines, 6, whiteLine);
        QCOMPARE(fileBytes(current), saves ? writtenFile(savedLines) : old);
        if (loads)
            QCOMPARE(digitLines(snapshot(&w)), characterLines(fileBytes(next)));
        else
            QVERIFY(snapshot(&w) == before);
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
        // Cancels after recording. The dialog must start at the path in the field, and nothing may
        // load.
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
        // A missing stored file is passed over without a box. A folder, a FIFO and a device each
        // give the read failure.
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
            // The FIFO is made at a fresh path, which replaces the placeholder before the settings
            // are written.
            QCOMPARE(mkfifo(QFile::encodeName(stored).constData(), 0600), 0);
        }
        if (!stored.isNull())
            settings().setValue(QStringLiteral("McmFilePath"), stored);
        // An unrelated key that must survive what the window stores on close.
        settings().setValue(QStringLiteral("PicturePath"), QStringLiteral("/pictures/logo.png"));

        MessageBoxAnswerer answerer(QMessageBox::Ok);
        FifoUnblocker unblocker(stored);
        MainWindow w;
        // The stored path is read while the window is constructed, so the unblocker must exist
        // before it.
        QVERIFY2(!unblocker.needed, "start-up waited for a writer");
        QCOMPARE(answerer.seen, boxes);
        QCOMPARE(pathField(&w)->text(), stored);
        QVERIFY(!w.isModified());
        QVERIFY(!button(&w, "pushButtonUndo")->isEnabled());
        QCOMPARE(button(&w, "pushButtonResetChar")->isEnabled(), loads);
        if (loads)
            QCOMPARE(digitLines(snapshot(&w)), characterLines(fileBytes(stored)));
        else
            QCOMPARE(snapshot(&w).byte(300, 7), 0x55);

        // What is stored on closing is read back by the next start.
        pathField(&w)->setText(QStringLiteral("typed.mcm"));
        QVERIFY(w.close());
        // A fresh QSettings for the window's organisation and application reads what the close
        // wrote.
        QSettings after(QStringLiteral("Velquor"), QStringLiteral("Fontwright"));
        QCOMPARE(after.value(QStringLiteral("McmFilePath")).toString(), QStringLiteral("typed.mcm"));
        QCOMPARE(after.value(QStringLiteral("PicturePath")).toString(),
                 QStringLiteral("/pictures/logo.png"));
        // The close stores this test executable's path as InstallPath.
        QCOMPARE(after.value(QStringLiteral("InstallPath")).toString(),
                 QCoreApplication::applicationFilePath());
        QVERIFY(QFile::exists(after.fileName()));
        // The settings file lies under settingsDir, so the redirection held.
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
        // Fires at every event-loop turn. The first turn that finds the progress text in the path
        // field is inside the write, and it clears character 276 (page two, position 20) to black.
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
        // The file holds page two as it was before the edit made during the write.
        QCOMPARE(fileBytes(half), mcmBytes(set, 256, 256));

        const bool unsaved = otherPageEdited || editDuringWrite;
        QCOMPARE(w.isModified(), unsaved);
        // Expected restore points: page one keeps the loaded pattern even where character 4 was
        // edited, and page two takes the set that was written.
        CharSet points = patternSet();
        for (int id = 256; id < 512; ++id)
            for (int i = 0; i < CharSet::RecordBytes; ++i)
                points.setByte(id, i, set.byte(id, i));
        QVERIFY(restorePoints(&w, 1) == points);

        MessageBoxAnswerer answerer(QMessageBox::Cancel);
        // A set counted as saved closes without asking; otherwise Cancel keeps the window open.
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

        bool edited = false;
        QTimer during;
        // Edits character 1 once, at the first turn that finds the progress text, so the edit
        // lands while the first Save's write is running.
        connect(&during, &QTimer::timeout, &w, [&] {
            if (!edited && pathField(&w)->text() == progressText) {
                edited = true;
                edit(&w, 1, 2);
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
        // Two questions: the first Save's write missed the edit, so the window asks again, and the
        // second Save writes both characters.
        QCOMPARE(answerer.seen, (QStringList{saveQuestion, saveQuestion}));
        QList<QByteArray> expected = blankSetLines();
        clearLines(expected, 0, whiteLine);
        clearLines(expected, 1, whiteLine);
        QCOMPARE(fileBytes(target), writtenFile(expected));
        if (!closing)
            QCOMPARE(digitLines(snapshot(&w)), characterLines(fileBytes(next)));
    }

    // The settings warning comes exactly at the closes whose write was not
    // stored. Each row tries to close twice: first with a change and Cancel
    // (the window stays), then, after the row's mend, with Ignore.
    void settingsWarningOnlyForAFailedWrite_data()
    {
        QTest::addColumn<QString>("ground");
        QTest::addColumn<QList<bool>>("warned");
        QTest::newRow("a file that starts with a byte-order mark")
                << QStringLiteral("byte-order mark") << QList<bool>{false, false};
        // A folder where the file should be defeats root too.
        QTest::newRow("a failed write, then the folder fixed")
                << QStringLiteral("folder, then fixed") << QList<bool>{true, false};
        QTest::newRow("a read-only file") << QStringLiteral("read-only") << QList<bool>{true, true};
    }
    void settingsWarningOnlyForAFailedWrite()
    {
        QFETCH(QString, ground);
        QFETCH(QList<bool>, warned);
        if (ground == QLatin1String("read-only"))
            RUN_UNPRIVILEGED_WHEN_ROOT();
        // The settings file lies in the private folder and is removed and rebuilt for each row.
        const QString file = settings().fileName();
        QVERIFY(file.startsWith(settingsDir.path()));
        QFile::remove(file);
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        const QByteArray before("[General]\nMcmFilePath=/fonts/before.mcm\n");
        if (ground == QLatin1String("byte-order mark")) {
            // These three bytes are the UTF-8 byte-order mark placed before the stored text. The
            // row expects no warning for it.
            writeFile(file, "\xEF\xBB\xBF" + before);
        } else if (ground == QLatin1String("read-only")) {
            writeFile(file, before);
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        } else {
            // A folder made at the settings file's own path makes writing that file fail.
            QVERIFY(QDir().mkpath(file));
        }
        const QString warning = QStringLiteral("警告|<font color=red>无法写入设置文件 %1.</color>")
                                        .arg(file.toHtmlEscaped());
        const QString typed = QStringLiteral("/fonts/typed.mcm");

        QList<bool> seen;
        {
            MainWindow w;
            pathField(&w)->setText(typed);
            edit(&w);
            {
                MessageBoxAnswerer answerer(QMessageBox::Cancel);
                // Cancel keeps the window open, yet the first warning is decided by the settings
                // write of this close attempt.
                QVERIFY(!w.close());
                QCOMPARE(answerer.seen.removeAll(saveQuestion), 1);
                seen << answerer.seen.contains(warning);
                // Besides the question, the only box allowed is the warning, so the list size is 1
                // exactly when a warning came.
                QCOMPARE(answerer.seen.size(), int(seen.last()));
            }
            if (ground == QLatin1String("folder, then fixed"))
                QVERIFY(QDir(file).removeRecursively());
            MessageBoxAnswerer answerer(QMessageBox::Ignore);
            QVERIFY(w.close());
            QCOMPARE(answerer.seen.removeAll(saveQuestion), 1);
            seen << answerer.seen.contains(warning);
            QCOMPARE(answerer.seen.size(), int(seen.last()));
        }
        QCOMPARE(seen, warned);
        const QByteArray stored = fileBytes(file);
        if (ground == QLatin1String("read-only")) {
            QCOMPARE(stored, before);
        } else {
            // Rows that could write store the typed path and the install path.
            QVERIFY2(stored.contains("McmFilePath=" + typed.toUtf8()), stored.constData());
            QVERIFY(stored.contains("InstallPath="));
        }
        QFile::remove(file);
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

        // A shift drag from 45 to 47 exchanges the two characters, filler included.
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
        // After redo, character 45 holds the former filler of 47, whose first byte is 0x55.
        QCOMPARE(cellAt(&w, 45)->byte(54), 0x55);
    }

    // The character buttons change pixels only, each in its own way.
    void pixelEditsLeaveTheFiller_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("pixels"); // of character 45 afterwards
        // Each row gives the 54 pixel bytes expected of character 45, built by drawn() like the
        // starting glyph below.
        QTest::newRow("清空") << "pushButtonClearChar" << QByteArray(54, 0);
        QTest::newRow("反色") << "pushButtonReverseColor" << drawn(6, {"............",
                                                                   ".....o......",
                                                                   "....o#o.....",
                                                                   ".....o...#..",
                                                                   "............"});
        QTest::newRow("加边") << "pushButtonAddEdge" << drawn(6, {"............",
                                                              ".....#......",
                                                              "....#o#..#..",
                                                              ".....#..#o#.",
                                                              ".........#.."});
        QTest::newRow("去边") << "pushButtonRemoveEdge" << drawn(6, {"............",
                                                                 "............",
                                                                 ".....o......",
                                                                 ".........o..",
                                                                 "............"});
    }
    void pixelEditsLeaveTheFiller()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, pixels);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("font.mcm"));
        CharSet set = patternSet();
        // An outlined dot and a lone one, so that every button has work.
        const QByteArray glyph = drawn(6, {"............",
                                           ".....#......",
                                           "....#o#.....",
                                           ".....#...o..",
                                           "............"});
        // Only the pixels of character 45 are replaced. Its filler and every other byte stay
        // patternSet's, so any change to a filler shows.
        for (int i = 0; i < 54; ++i)
            set.setByte(45, i, static_cast<unsigned char>(glyph.at(i)));
        writeFile(source, mcmBytes(set));
        MainWindow w;
        load(&w, source);
        scene(&w)->clearSelection();
        cellAt(&w, 45)->setSelected(true);
        // Not beside 45: its outline reaches into its neighbours.
        cellAt(&w, 47)->setSelected(true);

        QTest::mouseClick(w.findChild<QPushButton *>(name), Qt::LeftButton);
        const CharSet after = snapshot(&w);
        QVERIFY(after != set);
        QByteArray edited;
        for (int i = 0; i < 54; ++i)
            edited.append(char(after.byte(45, i)));
        QCOMPARE(edited, pixels);
        // Every character's filler, selected or not, must match the pattern byte for byte.
        for (int id = 0; id < 512; ++id)
            for (int i = 54; i < 64; ++i)
                QCOMPARE(after.byte(id, i), set.byte(id, i));
    }

    // A save goes only to a plain file: any other node at the path (after
    // following links) is refused before anything is opened for writing, so
    // nothing hangs on a FIFO, nothing vanishes into a device and no node is
    // replaced by a regular file. In a read-only folder the save would have
    // to write in place; run unprivileged, that is where a FIFO would hang.
    void saveGoesOnlyToAPlainFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("placement");
        QTest::addColumn<bool>("unprivileged");
        // 4 kinds × 3 placements × 2 privilege settings give 24 rows.
        for (const char *kind : {"FIFO", "socket", "device", "folder"})
            for (const char *placement : {"plain", "symbolic link", "read-only folder"})
                for (bool unprivileged : {false, true})
                    QTest::addRow("%s, %s, %s", kind, placement,
                                  unprivileged ? "unprivileged" : "this user")
                            << kind << placement << unprivileged;
    }
    void saveGoesOnlyToAPlainFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, placement);
        QFETCH(bool, unprivileged);
        if (unprivileged)
            RUN_UNPRIVILEGED_WHEN_ROOT();
        QTemporaryDir dir;
        const bool readOnlyFolder = placement == QLatin1String("read-only folder");
        // The read-only placement puts the node in a subfolder, which is locked below. The outer
        // folder stays writable for the link and for cleanup.
        const QString folder = readOnlyFolder ? dir.filePath(QStringLiteral("locked")) : dir.path();
        QVERIFY(QDir().mkpath(folder));
        QString node = folder + QStringLiteral("/font.mcm");
        const QByteArray nodeName = QFile::encodeName(node);
        if (kind == QLatin1String("FIFO")) {
            QCOMPARE(mkfifo(nodeName.constData(), 0666), 0);
        } else if (kind == QLatin1String("socket")) {
            QVERIFY(makeSocketNode(node));
        } else if (kind == QLatin1String("device")) {
            // Only root makes device nodes (and not in every container);
            // otherwise the null device serves, whose folder takes no new
            // file from an ordinary user.
            if (!Unprivileged::isRoot()
                || mknod(nodeName.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                node = QStringLiteral("/dev/null");
        } else {
            QVERIFY(QDir().mkdir(node));
        }
        // With the link placement, the path typed is link.mcm in the outer folder, and the node is
        // reached only through it.
        QString target = node;
        if (placement == QLatin1String("symbolic link")) {
            target = dir.filePath(QStringLiteral("link.mcm"));
            QVERIFY(QFile::link(node, target));
        }
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner);
        });
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // The identity and both listings are taken after locking, so the comparison sees only what
        // the save did.
        const QList<qint64> nodeBefore = nodeIdentity(node);
        QVERIFY(!nodeBefore.isEmpty());
        const QStringList entriesBefore = folderEntries(folder);
        const QStringList outerBefore = folderEntries(dir.path());

        MainWindow w;
        edit(&w, 4, 2);
        const CharSet points = restorePoints(&w, 0);
        pathField(&w)->setText(target);
        // If the save opened a FIFO for writing, it would wait for a reader. The drainer exists to
        // end such a wait, and needed reports whether it had to.
        FifoDrainer drainer(node);
        MessageBoxAnswerer answerer(QMessageBox::Ok);
        QElapsedTimer clock;
        clock.start();
        const bool saved = save(&w);
        const qint64 took = clock.elapsed();
        QVERIFY2(!drainer.needed, "the save waited for a reader");
        // A refusal must come well within one second.
        QVERIFY2(took < 1000, qPrintable(QStringLiteral("the save took %1 ms").arg(took)));
        QVERIFY(!saved);
        QCOMPARE(answerer.seen, QStringList{writeFailure});
        QVERIFY(w.isModified());
        QCOMPARE(pathField(&w)->text(), target);
        QVERIFY(restorePoints(&w, 0) == points);
        QCOMPARE(nodeIdentity(node), nodeBefore);
        QCOMPARE(folderEntries(folder), entriesBefore);
        QCOMPARE(folderEntries(dir.path()), outerBefore);
        // A folder at the path must also stay empty.
        if (kind == QLatin1String("folder"))
            QVERIFY(folderEntries(node).isEmpty());
    }

    // Every way to save refuses a FIFO the same way.
    void everySaveRouteRefusesANode_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("保存") << "save";
        QTest::newRow("另存为") << "save as";
        QTest::newRow("保存为256字库") << "save as 256";
        QTest::newRow("the close question's Save") << "close";
    }
    void everySaveRouteRefusesANode()
    {
        QFETCH(QString, route);
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("font.mcm"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
        const QList<qint64> nodeBefore = nodeIdentity(fifo);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        edit(&w, 4, 2);
        // Save and the close question use the path field, so there it names the FIFO. The two
        // save-as routes start from other.mcm and get the FIFO from the dialog.
        pathField(&w)->setText(route == QLatin1String("save") || route == QLatin1String("close")
                                       ? fifo
                                       : dir.filePath(QStringLiteral("other.mcm")));

        FifoDrainer drainer(fifo);
        // Save for the close question; Yes for the file dialog's question
        // about replacing the existing name; OK for the failure.
        MessageBoxAnswerer answerer(route == QLatin1String("close") ? QMessageBox::Save
                                                                    : QMessageBox::Yes);
        std::optional<FileDialogAnswerer> dialog;
        if (route.startsWith(QLatin1String("save as")))
            dialog.emplace(fifo);
        QElapsedTimer clock;
        clock.start();
        if (route == QLatin1String("save"))
            saveEntry(&w, 0)->trigger();
        else if (route == QLatin1String("save as"))
            saveEntry(&w, 1)->trigger();
        else if (route == QLatin1String("save as 256"))
            saveEntry(&w, 2)->trigger();
        else
            QVERIFY(!w.close());
        const qint64 took = clock.elapsed();
        QVERIFY2(!drainer.needed, "the save waited for a reader");
        QVERIFY2(took < 1000, qPrintable(QStringLiteral("the save took %1 ms").arg(took)));
        if (dialog)
            QVERIFY(dialog->seen.shown);
        QStringList boxes = answerer.seen;
        boxes.removeIf([](const QString &box) { return box.startsWith(replaceQuestionStart); });
        // Only the close route asks about unsaved changes before the failure box.
        const QStringList expected = route == QLatin1String("close")
                ? QStringList{saveQuestion, writeFailure}
                : QStringList{writeFailure};
        QCOMPARE(boxes, expected);
        QVERIFY(w.isModified());
        QVERIFY(w.isVisible());
        QCOMPARE(nodeIdentity(fifo), nodeBefore);
        // The folder holds the FIFO alone: no temporary file and no other.mcm.
        QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("font.mcm")});
    }

    // Loading checks what it opened: a FIFO given by Browse or by a drop is
    // refused at once, with no writer needed.
    void loadOfAFifoWaitsForNothing_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("Browse") << false;
        QTest::newRow("drop") << true;
    }
    void loadOfAFifoWaitsForNothing()
    {
        QFETCH(bool, dropped);
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("font.mcm"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        pathField(&w)->setText(QStringLiteral("typed.mcm"));
        const CharSet before = snapshot(&w);

        FifoUnblocker unblocker(fifo);
        MessageBoxAnswerer answerer(QMessageBox::Ok);
        FileDialogAnswerer dialog(fifo);
        if (dropped)
            emit scene(&w)->populateScene(fifo);
        else
            QTest::mouseClick(button(&w, "pushButtonBrowseMcm"), Qt::LeftButton);
        QVERIFY2(!unblocker.needed, "the load waited for a writer");
        // Browse shows the dialog, which answers with the FIFO. A drop reaches the window through
        // the scene's signal, with no dialog.
        QCOMPARE(dialog.seen.shown, !dropped);
        QCOMPARE(answerer.seen, QStringList{readFailure});
        QVERIFY(snapshot(&w) == before);
        QCOMPARE(pathField(&w)->text(), QStringLiteral("typed.mcm"));
    }

    // After a page is saved alone, the set counts as saved only while some
    // file still holds the other page: writing the page over the file that
    // held the other one leaves the set modified, and that page keeps its
    // restore points. A second page as a 256-character file leaves it, black,
    // needs no file: a reload brings it back.
    void pageSavedAloneCountsAsSavedOnlyWhileAFileHoldsTheOther_data()
    {
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("savedEdited");
        QTest::addColumn<bool>("otherEdited");
        QTest::addColumn<bool>("modifiedAfter");
        const struct {
            const char *name;
            bool holdsTheOtherPage;
        } targets[] = {
            {"the loaded file", true},
            {"another file", false},
            {"the file of the last 512-character save", true},
            {"the loaded file after a 512-character save elsewhere", false},
            // The same file, though its two paths differ as written.
            {"the loaded file, loaded through a linked folder", true},
        };
        // 2 × 2 × 5 × 2 × 2 give 80 rows. The set stays modified when the other page was edited.
        // It also stays modified when the target held the other page, unless that page is the
        // black second page of a 256-character file. Example: with 256 characters, page 1 onto the
        // loaded file and the other page not edited, otherNeedsNoFile holds, so the set is not
        // modified. The same row with 512 characters stays modified.
        for (int chars : {512, 256})
            for (int page : {0, 1})
                for (const auto &target : targets)
                    for (bool savedEdited : {true, false})
                        for (bool otherEdited : {false, true}) {
                            // The black second page of a 256-character file.
                            const bool otherNeedsNoFile = chars == 256 && page == 0 && !otherEdited;
                            QTest::addRow("%spage %d onto %s, other page %s%s",
                                          chars == 256 ? "256 characters: " : "", page + 1,
                                          target.name, otherEdited ? "edited" : "not edited",
                                          savedEdited ? "" : ", saved page not edited")
                                    << chars << page << target.name << savedEdited << otherEdited
                                    << (otherEdited || (target.holdsTheOtherPage && !otherNeedsNoFile));
                        }
    }
    void pageSavedAloneCountsAsSavedOnlyWhileAFileHoldsTheOther()
    {
        QFETCH(int, chars);
        QFETCH(int, page);
        QFETCH(QString, target);
        QFETCH(bool, savedEdited);
        QFETCH(bool, otherEdited);
        QFETCH(bool, modifiedAfter);
        QTemporaryDir dir;
        const QString loaded = dir.filePath(QStringLiteral("loaded.mcm"));
        const QString whole = dir.filePath(QStringLiteral("whole.mcm"));
        const QString another = dir.filePath(QStringLiteral("another.mcm"));
        writeFile(loaded, mcmBytes(patternSet(), 0, chars));
        // file is what the loaded file reads as, with black characters past the end of a
        // 256-character file. The restore points are checked against it.
        const CharSet file = readFile(loaded);
        QTemporaryDir links;
        const QString linkedFolder = links.filePath(QStringLiteral("folder"));
        // A symbolic link to dir lets one row load the same file through a different path.
        QVERIFY(QFile::link(dir.path(), linkedFolder));
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        load(&w, target.endsWith(QLatin1String("linked folder"))
                         ? linkedFolder + QStringLiteral("/loaded.mcm")
                         : loaded);
        const bool saved512 = target.contains(QLatin1String("512-character save"));
        // In these rows a full save to whole.mcm comes first, so whole.mcm then holds both pages.
        if (saved512) {
            pathField(&w)->setText(whole);
            QVERIFY(save(&w));
        }
        const int other = 1 - page;
        QPushButton *pageButton = button(&w, "pushButtonPage");
        if (otherEdited) {
            // The page button is checkable, and checking it shows page two.
            pageButton->setChecked(other == 1);
            edit(&w, 4, 2);
        }
        pageButton->setChecked(page == 1);
        if (savedEdited)
            edit(&w, 9, 2);
        const CharSet set = snapshot(&w);

        QString targetPath = another;
        if (target.startsWith(QLatin1String("the loaded file")))
            targetPath = loaded;
        else if (target == QLatin1String("the file of the last 512-character save"))
            targetPath = whole;
        {
            // Yes answers the file dialog's replace question where the target exists. The braces
            // end both answerers before the close below.
            MessageBoxAnswerer replace(QMessageBox::Yes);
            FileDialogAnswerer answer(targetPath);
            saveEntry(&w, 2)->trigger();
            QVERIFY(answer.seen.shown);
        }
        QCOMPARE(fileBytes(targetPath), mcmBytes(set, page * 256, 256));
        QCOMPARE(w.isModified(), modifiedAfter);
        // The other page's restore points are still what its file held.
        const CharSet points = restorePoints(&w, page);
        // other * 256 is the first id of the other page, 0 or 256.
        for (int id = other * 256; id < other * 256 + 256; ++id)
            for (int i = 0; i < CharSet::RecordBytes; ++i)
                QCOMPARE(points.byte(id, i), file.byte(id, i));
        if (!modifiedAfter) {
            // Counted as saved: the files that hold the pages give the set
            // shown. The saved page is the target's first page; the other
            // page is in the file that held it, and where the save wrote over
            // that file, reading it gives the page as it gives any page the
            // file lacks.
            const CharSet savedPage = readFile(targetPath);
            const CharSet otherPage = readFile(saved512 ? whole : loaded);
            for (int k = 0; k < 256; ++k)
                for (int i = 0; i < CharSet::RecordBytes; ++i) {
                    QCOMPARE(set.byte(page * 256 + k, i), savedPage.byte(k, i));
                    QCOMPARE(set.byte(other * 256 + k, i), otherPage.byte(other * 256 + k, i));
                }
        }

        MessageBoxAnswerer answerer(QMessageBox::Cancel);
        // Cancel on a modified set keeps the window open, so the reset below still has a window.
        QCOMPARE(w.close(), !modifiedAfter);
        QCOMPARE(answerer.seen, modifiedAfter ? QStringList{saveQuestion} : QStringList());
        if (!otherEdited)
            return;
        // "还原" on the other page brings back the glyph its file held.
        pageButton->setChecked(other == 1);
        scene(&w)->clearSelection();
        // The cell at position 4 on the other page is the character edited earlier.
        cellAt(&w, 4)->setSelected(true);
        QTest::mouseClick(button(&w, "pushButtonResetChar"), Qt::LeftButton);
        for (int i = 0; i < CharSet::RecordBytes; ++i)
            QCOMPARE(snapshot(&w).byte(other * 256 + 4, i), file.byte(other * 256 + 4, i));
    }

    // Where the folder takes no new file the save writes the file in place;
    // when that write fails part-way, the old bytes go back, and the box says
    // whether the file on disk is as it was. The edits stay unsaved.
    void failedInPlaceWriteTakesBackTheOldBytes_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("laterLimit"); // set while the save writes; 0: none
        QTest::addColumn<bool>("restored");
        const QByteArray half = mcmBytes(patternSet(), 0, 256);
        const QByteArray full = mcmBytes(patternSet());
        // The half file, 163849 bytes, fits under 200000, but the full save of 327689 bytes does
        // not.
        QTest::newRow("old file shorter than the limit") << half << qint64(200000) << qint64(0) << true;
        // The full old file, 327689 bytes, already runs past the 100000-byte limit. The row still
        // expects its bytes back.
        QTest::newRow("old file longer than the limit") << full << qint64(100000) << qint64(0) << true;
        // No limit at first. Ten turns into the write the limit drops to 1000 bytes, so writing
        // back the old bytes fails too.
        QTest::newRow("old bytes cannot go back")
                << full << qint64(RLIM_INFINITY) << qint64(1000) << false;
    }
    void failedInPlaceWriteTakesBackTheOldBytes()
    {
        QFETCH(QByteArray, old);
        QFETCH(qint64, limit);
        QFETCH(qint64, laterLimit);
        QFETCH(bool, restored);
        RUN_UNPRIVILEGED_WHEN_ROOT();
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("font.mcm"));
        writeFile(target, old);
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        load(&w, target);
        edit(&w, 3, 2);
        edit(&w, 30, 1);
        const CharSet points = restorePoints(&w, 0);
        const auto unlock = qScopeGuard([&] {
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner);
        });
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY(!isWritableByUs(dir.filePath(QStringLiteral("other.mcm"))));

        MessageBoxAnswerer answerer(QMessageBox::Ok);
        bool saved = true;
        {
            FileSizeLimit outer{rlim_t(limit)};
            QVERIFY(outer.ok);
            std::optional<FileSizeLimit> later;
            int steps = 0;
            QTimer during;
            connect(&during, &QTimer::timeout, &w, [&] {
                // steps counts only turns that see the progress text, so the lower limit comes
                // while the write is under way. later is destroyed before outer and puts back the
                // unlimited value; then outer puts back the original limit.
                if (laterLimit && !later && pathField(&w)->text() == progressText && ++steps == 10)
                    later.emplace(rlim_t(laterLimit));
            });
            during.start(0);
            saved = save(&w);
            during.stop();
            // In the late-limit row, the limit must really have been lowered during the save.
            QVERIFY(!laterLimit || later);
        }
        QVERIFY(!saved);
        QCOMPARE(answerer.seen, QStringList{restored ? writeFailureFileKept : writeFailureFileChanged});
        // The file equals the old bytes exactly in the restored rows and differs in the other row.
        QCOMPARE(fileBytes(target) == old, restored);
        if (restored)
            QCOMPARE(fileBytes(target), old);
        QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("font.mcm")});
        QCOMPARE(pathField(&w)->text(), target);
        QVERIFY(w.isModified());
        QVERIFY(restorePoints(&w, 0) == points);

        // The second page, unedited, is still in the file only if its bytes
        // went back: the first page saved alone elsewhere tells.
        answerer.seen.clear();
        QTemporaryDir elsewhere;
        {
            FileDialogAnswerer answer(elsewhere.filePath(QStringLiteral("page1.mcm")));
            saveEntry(&w, 2)->trigger();
            QVERIFY(answer.seen.shown);
        }
        QVERIFY(answerer.seen.isEmpty());
        // Saving page one elsewhere counts as saved only if the target still holds the unedited
        // page two, which is so only when its old bytes went back.
        QCOMPARE(w.isModified(), !restored);

        // Once there is room again the same save goes through in place.
        pathField(&w)->setText(target);
        // The guard still keeps the folder read-only here, so this save again writes in place.
        QVERIFY(save(&w));
        QVERIFY(answerer.seen.isEmpty());
        QCOMPARE(fileBytes(target), mcmBytes(snapshot(&w)));
        QVERIFY(!w.isModified());
    }
};

int main(int argc, char *argv[])
{
    // Both calls come before QApplication and before any test. Startup::prepareProcess is the
    // program's own start-up, whose handling of an over-limit write FileSizeLimit depends on.
    Unprivileged::becomeNobodyIfAsked();
    Startup::prepareProcess();
    QApplication app(argc, argv);
    tst_MainWindowFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow_files.moc"
