// Starts the built editor on a real X server (Xvfb) with a settings file that
// names a copy of an MCM file, and checks the window that appears: its size,
// that it asks for no frame, that it shows the loaded characters, that the
// file itself loads through the browse dialog, and that a click on its close
// button ends the program cleanly with its settings written, the loaded path
// among them.
//
// usage: windowcheck <fontwright> <file.mcm> <output folder>

#include "mainwindow.h"
#include "mcmchar.h"
#include "mcmfile.h"
#include "startup.h"
#include "testdata.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>

namespace {

int failures = 0;

void check(bool ok, const QString &what)
{
    std::printf("%s: %s\n", ok ? "ok  " : "FAIL", qPrintable(what));
    if (!ok)
        ++failures;
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// A top-level X window of the process other than `other`, once it is viewable.
QString findWindow(qint64 pid, const QString &other = QString())
{
    const QString tree = run("xwininfo", {"-root", "-children"});
    static const QRegularExpression line(R"(^\s+(0x[0-9a-f]+) )",
                                         QRegularExpression::MultilineOption);
    auto it = line.globalMatch(tree);
    while (it.hasNext()) {
        const QString id = it.next().captured(1);
        if (id == other)
            continue;
        const QString pidProp = run("xprop", {"-id", id, "_NET_WM_PID"});
        if (!pidProp.contains(QString(" = %1").arg(pid)))
            continue;
        if (run("xwininfo", {"-id", id}).contains("IsViewable"))
            return id;
    }
    return {};
}

QSize windowSize(const QString &id)
{
    const QString info = run("xwininfo", {"-id", id});
    static const QRegularExpression w(R"(Width:\s+(\d+))"), h(R"(Height:\s+(\d+))");
    return QSize(w.match(info).captured(1).toInt(), h.match(info).captured(1).toInt());
}

// Black, grey and white cells are told apart by brightness alone: the cells
// paint at alpha 230 over the view's ground.
int shade(QRgb c)
{
    const int g = qGray(c);
    return g < 60 ? 0 : g > 200 ? 2 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <fontwright> <file.mcm> <output folder>\n", argv[0]);
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    const QString mcmPath = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const QString outDir = QString::fromLocal8Bit(argv[3]);
    if (!TestData::isThere(mcmPath))
        return 2;

    // The editor starts with a copy of the file, so that the path it stores at
    // the end can only be the one it loaded later.
    QTemporaryDir config;
    const QString startPath = config.filePath("start.mcm");
    if (!QFile::copy(mcmPath, startPath)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(mcmPath));
        return 2;
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    {
        QSettings settings("Velquor", "Fontwright");
        settings.clear();
        settings.setValue("McmFilePath", startPath);
        settings.sync();
    }
    const QString settingsFile = config.path() + "/Velquor/Fontwright.conf";

    QApplication app(argc, argv);
    Startup::prepareApplication(app);

    // The same window built here, never mapped, tells where its parts lie
    // and what the page should look like.
    MainWindow reference;
    reference.setAttribute(Qt::WA_DontShowOnScreen);
    reference.show();
    app.processEvents();
    auto *setView = reference.findChild<QGraphicsView *>("graphicsView");
    auto *closeButton = reference.findChild<QPushButton *>("titleClose");
    auto *browseButton = reference.findChild<QPushButton *>("pushButtonBrowseMcm");
    if (!setView || !closeButton || !browseButton) {
        std::fprintf(stderr,
                     "the main window lacks graphicsView, titleClose or pushButtonBrowseMcm\n");
        return 2;
    }
    const QPoint pageOrigin =
        setView->viewport()->mapTo(&reference, setView->mapFromScene(QPointF(0, 0)));
    const QPoint closeCentre = closeButton->mapTo(&reference, closeButton->rect().center());
    const QPoint browseCentre = browseButton->mapTo(&reference, browseButton->rect().center());
    const QImage expected = reference.grab().toImage();
    reference.hide();

    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_QPA_PLATFORM", "xcb");
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer started;
    started.start();
    editor.start(program, {});
    check(editor.waitForStarted(10000), "the editor starts");

    QString id;
    while (id.isEmpty() && started.elapsed() < 20000 && editor.state() == QProcess::Running) {
        QThread::msleep(50);
        id = findWindow(editor.processId());
    }
    check(!id.isEmpty(), QString("its window is mapped (after %1 ms)").arg(started.elapsed()));
    if (id.isEmpty()) {
        editor.kill();
        return 1;
    }
    QThread::msleep(500); // let it paint its first frames

    const QSize size = windowSize(id);
    check(size == QSize(674, 734),
          QString("the window is 674 x 734 (%1 x %2)").arg(size.width()).arg(size.height()));

    // _MOTIF_WM_HINTS: flags, functions, decorations, ...; decorations 0 is no frame.
    const QString hints = run("xprop", {"-id", id, "_MOTIF_WM_HINTS"});
    static const QRegularExpression motif(R"(= (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+))");
    const auto m = motif.match(hints);
    const bool noFrame = m.hasMatch() && (m.captured(1).toUInt(nullptr, 16) & 2)
                         && m.captured(3).toUInt(nullptr, 16) == 0;
    check(noFrame, "it asks the window manager for no frame (" + hints.trimmed() + ")");

    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(id.toULongLong(nullptr, 16))
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(outDir);
    const QString shotPath = outDir + "/fontwright-window.png";
    shot.save(shotPath);
    std::printf("screenshot: %s\n", qPrintable(shotPath));

    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            colours.insert(shot.pixel(x, y));
    check(colours.size() > 8, QString("the screenshot is not blank (%1 colours)").arg(colours.size()));

    // The page as drawn at 2x must agree, pixel class by pixel class, with the
    // same page drawn from the same file in this process, and must not be empty.
    QFile file(mcmPath);
    file.open(QIODevice::ReadOnly);
    const std::optional<CharSet> read = McmFile::read(&file);
    if (!read) {
        check(false, "the file reads in this process too");
        editor.kill();
        editor.waitForFinished();
        return 1;
    }
    const CharSet fromFile = *read;
    int agree = 0, total = 0, agreeFile = 0;
    QSet<int> shades;
    for (int cell = 0; cell < 256; cell += 7) {
        McmChar chr;
        for (int i = 0; i < CharSet::CharBytes; ++i)
            chr.setByte(i, fromFile.byte(cell, i));
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 12; ++x) {
                const QPoint p = pageOrigin
                                 + QPoint(((cell % 16) * 12 + x) * 2 + 1,
                                          ((cell / 16) * 18 + y) * 2 + 1);
                if (!shot.rect().contains(p) || !expected.rect().contains(p))
                    continue;
                ++total;
                const int s = shade(shot.pixel(p));
                shades.insert(s);
                if (s == shade(expected.pixel(p)))
                    ++agree;
                const int v = chr.pixel(x, y);
                if (s == (v == 0 ? 0 : v == 2 ? 2 : 1))
                    ++agreeFile;
            }
    }
    check(total > 0 && agree >= total * 98 / 100,
          QString("the page shows the file's characters (%1 of %2 pixels agree)")
              .arg(agree)
              .arg(total));
    check(total > 0 && agreeFile >= total * 98 / 100,
          QString("the page agrees with the pixels of the file (%1 of %2)")
              .arg(agreeFile)
              .arg(total));
    check(shades.size() >= 2, "the page shows more than one colour");

    // A click, then at once a second press that drags the cell less than a
    // slot: the platform reports that press as a double click, and the cell
    // must still go back to its slot when the button is let go.
    const int dragged = 35;
    const QPoint from =
        pageOrigin + QPoint((dragged % 16 * 12 + 6) * 2, (dragged / 16 * 18 + 9) * 2);
    const QString window = QString::number(id.toULongLong(nullptr, 16));
    auto at = [&](QPoint p) {
        return QStringList{"mousemove", "--window", window, QString::number(p.x()),
                           QString::number(p.y())};
    };
    run("xdotool", at(from) + QStringList{"click", "1", "mousedown", "1"} + at(from + QPoint(10, 0))
                       + at(from + QPoint(20, 0)) + QStringList{"sleep", "0.2", "mouseup", "1"});
    QThread::msleep(500);
    const QImage afterDrag = QGuiApplication::primaryScreen()
                                 ->grabWindow(id.toULongLong(nullptr, 16))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
    int home = 0, looked = 0;
    for (int cell = dragged - 1; cell <= dragged + 1; ++cell)
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 12; ++x) {
                const QPoint p = pageOrigin
                                 + QPoint(((cell % 16) * 12 + x) * 2 + 1,
                                          ((cell / 16) * 18 + y) * 2 + 1);
                ++looked;
                if (shade(afterDrag.pixel(p)) == shade(expected.pixel(p)))
                    ++home;
            }
    check(home >= looked * 98 / 100,
          QString("a cell dragged by a quick second press goes back to its slot (%1 of %2 "
                  "pixels agree)")
              .arg(home)
              .arg(looked));

    // The file itself, chosen in the browse dialog by its typed path.
    const QString loadedPath = QDir::cleanPath(mcmPath);
    run("xdotool", at(browseCentre) + QStringList{"click", "1"});
    QString dialog;
    for (int i = 0; i < 100 && dialog.isEmpty(); ++i) {
        QThread::msleep(50);
        dialog = findWindow(editor.processId(), id);
    }
    check(!dialog.isEmpty(), "the browse button opens a dialog");
    if (!dialog.isEmpty()) {
        QThread::msleep(300);
        run("xdotool", {"type", "--delay", "2", loadedPath});
        run("xdotool", {"key", "Return"});
        bool gone = false;
        for (int i = 0; i < 100 && !gone; ++i) {
            QThread::msleep(50);
            gone = !run("xwininfo", {"-id", dialog}).contains("IsViewable");
        }
        check(gone, "the dialog closes on the typed path");
        QThread::msleep(300);
    }

    const QDateTime settingsBefore = QFileInfo(settingsFile).lastModified();
    run("xdotool", {"mousemove", "--window", QString::number(id.toULongLong(nullptr, 16)),
                    QString::number(closeCentre.x()), QString::number(closeCentre.y())});
    run("xdotool", {"click", "1"});
    const bool ended = editor.waitForFinished(10000);
    check(ended, "a click on the close button ends the program");
    if (!ended)
        editor.kill();
    check(editor.exitStatus() == QProcess::NormalExit && editor.exitCode() == 0,
          QString("it exits with 0 (%1)").arg(editor.exitCode()));

    QSettings written(settingsFile, QSettings::IniFormat);
    check(written.value("McmFilePath").toString() == loadedPath
              && !written.value("InstallPath").toString().isEmpty()
              && QFileInfo(settingsFile).lastModified() >= settingsBefore,
          QString("it has written its settings, the loaded file's path among them (%1)")
              .arg(written.value("McmFilePath").toString()));

    std::printf("%s\n", failures ? "window check FAILED" : "window check passed");
    return failures ? 1 : 0;
}
