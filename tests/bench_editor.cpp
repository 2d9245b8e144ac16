// Timings of the editor's main operations on the real classes and a real
// 512-character file, each beside a baseline measured in the same run so that
// a reader can judge the figures on a noisy machine.
//
// usage: [FONTWRIGHT_BENCH_FILE=file.mcm] bench_editor [Google Benchmark flags]

#include "benchmessages.h"
#include "charset.h"
#include "mainwindow.h"
#include "myscene.h"
#include "startup.h"
#include "testdata.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Set in main before any benchmark runs: the file under test, a temporary folder that also holds
// the settings, and the window every benchmark drives.
QString mcmPath;
QTemporaryDir *workDir = nullptr;
MainWindow *window = nullptr;

QGraphicsView *setView()
{
    return window->findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
}

MyScene *scene()
{
    // The cast takes the view's scene to be a MyScene.
    return static_cast<MyScene *>(setView()->scene());
}

CharSet snapshot()
{
    CharSet cs;
    // Called by name through the meta-object system; if no such invokable exists, invokeMethod
    // fails and the default-constructed CharSet comes back.
    QMetaObject::invokeMethod(window, "charset", Q_RETURN_ARG(CharSet, cs));
    return cs;
}

void call(const char *slot)
{
    QMetaObject::invokeMethod(window, slot);
}

// ---- load -------------------------------------------------------------

void Load_Baseline_ReadAll(benchmark::State &state)
{
    for (auto _ : state) {
        QFile f(mcmPath);
        f.open(QIODevice::ReadOnly);
        // Opening and reading the same file bounds how much of a load is plain I/O.
        benchmark::DoNotOptimize(f.readAll());
    }
}
BENCHMARK(Load_Baseline_ReadAll)->Unit(benchmark::kMillisecond);

void Load_PopulateScene(benchmark::State &state)
{
    for (auto _ : state)
        QMetaObject::invokeMethod(window, "populateScene", Q_ARG(QString, mcmPath));
}
BENCHMARK(Load_PopulateScene)->Unit(benchmark::kMillisecond);

// ---- save -------------------------------------------------------------

void Save_Baseline_WriteBytes(benchmark::State &state)
{
    // A fixed buffer rewritten to the same file in workDir each iteration.
    const QByteArray bytes(327689, '0');
    const QString target = workDir->filePath("baseline.mcm");
    for (auto _ : state) {
        QFile f(target);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
}
BENCHMARK(Save_Baseline_WriteBytes)->Unit(benchmark::kMillisecond);

void Save_SaveCharset(benchmark::State &state)
{
    auto *path = window->findChild<QLineEdit *>(QStringLiteral("lineEditMcmPath"));
    // The path field points into workDir before timing starts, and each iteration saves again to
    // it.
    path->setText(workDir->filePath("saved.mcm"));
    for (auto _ : state) {
        bool ok = false;
        QMetaObject::invokeMethod(window, "saveCharset", Q_RETURN_ARG(bool, ok));
        if (!ok)
            state.SkipWithError("saveCharset failed");
    }
}
BENCHMARK(Save_SaveCharset)->Unit(benchmark::kMillisecond);

// ---- snapshots and history --------------------------------------------

void Snapshot_Baseline_Memcpy(benchmark::State &state)
{
    // Static buffers the size of CharSet: a raw copy and compare set a floor for the snapshot
    // below.
    static unsigned char a[sizeof(CharSet)], b[sizeof(CharSet)];
    for (auto _ : state) {
        std::memcpy(b, a, sizeof a);
        benchmark::DoNotOptimize(std::memcmp(a, b, sizeof a));
    }
}
BENCHMARK(Snapshot_Baseline_Memcpy)->Unit(benchmark::kMicrosecond);

void Snapshot_CharsetAndCompare(benchmark::State &state)
{
    // Taken once; each iteration fetches a fresh snapshot and compares it with this one.
    const CharSet before = snapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(snapshot() == before);
}
BENCHMARK(Snapshot_CharsetAndCompare)->Unit(benchmark::kMicrosecond);

void History_UndoRedo(benchmark::State &state)
{
    // One push first so undo has a step; each undo and redo pair leaves the history as it was.
    call("pushUndoRoutine");
    for (auto _ : state) {
        call("undoCharset");
        call("redoCharset");
    }
}
BENCHMARK(History_UndoRedo)->Unit(benchmark::kMicrosecond);

// ---- painting ---------------------------------------------------------

void Repaint_Baseline_DrawImage(benchmark::State &state)
{
    QImage ready(400, 592, QImage::Format_ARGB32_Premultiplied);
    ready.fill(Qt::gray);
    QImage target(400, 592, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        p.drawImage(0, 0, ready);
    }
}
BENCHMARK(Repaint_Baseline_DrawImage)->Unit(benchmark::kMillisecond);

void renderSetView(QImage &target)
{
    QPainter p(&target);
    // Renders the view's visible viewport into the target image, the same 400 × 592 used by the
    // baseline.
    setView()->render(&p, QRectF(), setView()->viewport()->rect());
}

void Repaint_SetViewAt2x(benchmark::State &state)
{
    QImage target(400, 592, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        renderSetView(target);
}
BENCHMARK(Repaint_SetViewAt2x)->Unit(benchmark::kMillisecond);

void Text_PreviewOf256(benchmark::State &state)
{
    QImage target(400, 592, QImage::Format_ARGB32_Premultiplied);
    QString text;
    // Odd positions hold 字 and even ones a letter, 'A' + i % 26: i = 0 gives A, 1 gives 字, 2 gives
    // C.
    for (int i = 0; i < 256; ++i)
        text += QChar(i % 2 ? u'字' : QChar('A' + i % 26));
    scene()->inputTextChanged(text);
    // Entering text mode makes each render draw the preview; saveInputText(false) then leaves it
    // without writing to the cells.
    scene()->addInputText();
    for (auto _ : state)
        renderSetView(target);
    scene()->saveInputText(false);
}
BENCHMARK(Text_PreviewOf256)->Unit(benchmark::kMillisecond);

// ---- pages and pictures -----------------------------------------------

void Page_Baseline_ReaddItems(benchmark::State &state)
{
    // A plain scene with 256 bare rectangles, the same count and cell size as a page.
    QGraphicsScene plain(0, 0, 192, 288);
    QList<QGraphicsRectItem *> items;
    for (int i = 0; i < 256; ++i)
        items << new QGraphicsRectItem(0, 0, 12, 18);
    for (auto _ : state) {
        for (auto *item : items)
            plain.addItem(item);
        for (auto *item : items)
            plain.removeItem(item);
        // Pending events are handled outside the measured time so removals do not pile up.
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    qDeleteAll(items);
}
BENCHMARK(Page_Baseline_ReaddItems)->Unit(benchmark::kMillisecond);

void Page_JumpToPage(benchmark::State &state)
{
    int page = 0;
    for (auto _ : state) {
        // Alternates between pages 0 and 1 so every call really switches.
        page = 1 - page;
        QMetaObject::invokeMethod(window, "jumpToPage", Q_ARG(int, page));
        // The event loop runs between two switches (the scene's deferred
        // work and the repaint), outside the measured call.
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    // Returns to page 0 for the benchmarks that follow.
    QMetaObject::invokeMethod(window, "jumpToPage", Q_ARG(int, 0));
}
BENCHMARK(Page_JumpToPage)->Unit(benchmark::kMillisecond);

QPixmap testPicture()
{
    QImage img(192, 288, QImage::Format_ARGB32);
    for (int y = 0; y < 288; ++y)
        for (int x = 0; x < 192; ++x)
            img.setPixel(x, y, qRgba((x * 7) & 255, (y * 3) & 255, (x + y) & 255, 255));
    return QPixmap::fromImage(img);
}

void Picture_Baseline_PixelLoop(benchmark::State &state)
{
    const QImage img = testPicture().toImage();
    for (auto _ : state) {
        int sum = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                sum += qRed(img.pixel(x, y));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Picture_Baseline_PixelLoop)->Unit(benchmark::kMillisecond);

void Picture_Commit192x288(benchmark::State &state)
{
    const QPixmap pm = testPicture();
    for (auto _ : state) {
        // Adding the picture is untimed; only committing it with saveImage(true) is measured.
        state.PauseTiming();
        scene()->addEditImage(pm, QPointF(0, 0));
        state.ResumeTiming();
        scene()->saveImage(true);
    }
}
BENCHMARK(Picture_Commit192x288)->Unit(benchmark::kMillisecond);

void Picture_PreviewRepaint192x288(benchmark::State &state)
{
    scene()->addEditImage(testPicture(), QPointF(0, 0));
    scene()->previewMode(true);
    QImage target(400, 592, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        renderSetView(target);
    scene()->previewMode(false);
    // Commits the picture so no edit image is left in the scene.
    scene()->saveImage(true);
}
BENCHMARK(Picture_PreviewRepaint192x288)->Unit(benchmark::kMillisecond);

// ---- start-up ---------------------------------------------------------

void Startup_Baseline_PlainWindow(benchmark::State &state)
{
    for (auto _ : state) {
        QWidget w;
        w.resize(674, 734);
        w.show();
        QApplication::processEvents();
    }
}
BENCHMARK(Startup_Baseline_PlainWindow)->Unit(benchmark::kMillisecond);

// From constructing the window (which reloads the file named in the
// settings) to its first frame painted.
void Startup_MainWindowWithFile(benchmark::State &state)
{
    // Each iteration builds a new window, which reads the settings written in main.
    for (auto _ : state) {
        MainWindow w;
        w.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.grab());
    }
}
BENCHMARK(Startup_MainWindowWithFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    BenchMessages::install();
    QTemporaryDir config;
    workDir = &config;
    // Settings go into the temporary folder, on platforms that honour XDG_CONFIG_HOME.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    mcmPath = TestData::benchFile();
    // Exit 2 when no file is available for the run.
    if (mcmPath.isEmpty())
        return 2;
    {
        // Written before the window exists, and the QSettings object is closed before any window
        // reads it.
        QSettings settings("Velquor", "Fontwright");
        settings.setValue("McmFilePath", mcmPath);
    }

    QApplication app(argc, argv);
    Startup::prepareApplication(app);
    MainWindow w;
    window = &w;
    w.show();
    QApplication::processEvents();

    // Runs after QApplication has taken its own arguments, so Google Benchmark sees the rest.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared before w goes out of scope.
    window = nullptr;
    if (const int n = BenchMessages::repeats())
        std::printf("(%d repeated warnings not shown)\n", n);
    return 0;
}
