// CPU time per pointer step in the live editor window, on a real display
// (run under Xvfb on the xcb platform): each gesture beside the same pointer
// steps over a plain label of the same window, measured in the same run.
//
// usage: bench_window [--steps N] [--rounds N] [--check] [--paints] [--only WORD]
//   --check  exits with 1 when a gesture costs more than the target
//   --paints lists the widgets that repaint during each gesture
//   --only   runs only the gestures whose name contains WORD

#include "benchmessages.h"
#include "mainwindow.h"
#include "myscene.h"
#include "startup.h"
#include "testdata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsView>
#include <QHash>
#include <QMap>
#include <QPaintEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr double TargetMs = 0.5;
// The read-out is a plain rich-text label, laid out and painted anew at each
// text; showing exactly what such a label shows costs that much more.
constexpr double HoverTargetMs = 1.0;

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3
           + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Lets the window react to a step completely: events, repaint, flush.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// One pointer step is a move to the next point; a gesture may hold the left
// button down over its steps.
struct Gesture
{
    QWidget *target;
    QList<QPoint> points;
    bool pressed;
};

struct Timing
{
    double cpu;
    double wall;
};

// The steps enter through the window, as the platform's own pointer events do.
Timing runSteps(const Gesture &g)
{
    QWindow *window = g.target->window()->windowHandle();
    auto at = [&](qsizetype i) { return g.target->mapTo(g.target->window(), g.points.at(i)); };
    if (g.pressed)
        QTest::mousePress(window, Qt::LeftButton, {}, at(0));
    else
        QTest::mouseMove(window, at(0));
    settle();
    QElapsedTimer wall;
    wall.start();
    const double before = cpuMs();
    for (qsizetype i = 1; i < g.points.size(); ++i) {
        QTest::mouseMove(window, at(i));
        settle();
    }
    const double cpu = cpuMs() - before;
    const double elapsed = wall.nsecsElapsed() / 1e6;
    if (g.pressed) {
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(g.points.size() - 1));
        settle();
    }
    const double steps = double(g.points.size() - 1);
    return {cpu / steps, elapsed / steps};
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// The same steps, wrapped into the label, so that the baseline sees as many
// moves as the gesture, each to another point.
Gesture overLabel(const Gesture &g, QLabel *label)
{
    Gesture b{label, {}, g.pressed};
    const QSize s = label->size() - QSize(2, 2);
    QPoint first = g.points.first();
    for (const QPoint &p : g.points) {
        const QPoint d = p - first;
        b.points << QPoint(1 + ((d.x() % s.width()) + s.width()) % s.width(),
                           1 + ((d.y() % s.height()) + s.height()) % s.height());
    }
    // Two steps that land on the same point would be no step at all.
    for (qsizetype i = 1; i < b.points.size(); ++i)
        if (b.points.at(i) == b.points.at(i - 1))
            b.points[i] = b.points.at(i) + QPoint(b.points.at(i).x() > 1 ? -1 : 1, 0);
    return b;
}

QPixmap testPicture()
{
    QImage img(120, 160, QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgba((x * 7) & 255, (y * 3) & 255, (x + y) & 255, 255));
    return QPixmap::fromImage(img);
}

// With --paints: which widgets repaint during a gesture, and how much of them.
class PaintCounter : public QObject
{
public:
    struct Count
    {
        int events = 0;
        qint64 area = 0;
    };
    QMap<QString, Count> counts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *w = static_cast<QWidget *>(watched);
            QString name = w->objectName();
            if (name.isEmpty() && w->parentWidget())
                name = w->parentWidget()->objectName() + "/" + w->metaObject()->className();
            Count &c = counts[name.isEmpty() ? QString(w->metaObject()->className()) : name];
            ++c.events;
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                c.area += qint64(r.width()) * r.height();
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    BenchMessages::install();

    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    const QString mcmPath = TestData::benchFile();
    if (mcmPath.isEmpty())
        return 2;
    {
        QSettings settings("Velquor", "Fontwright");
        settings.setValue("McmFilePath", mcmPath);
    }

    QApplication app(argc, argv);
    Startup::prepareApplication(app);
    const QStringList args = app.arguments();
    auto option = [&](const char *name, int fallback) {
        const int i = args.indexOf(QLatin1String(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
    };
    const int steps = qMax(2, option("--steps", 200));
    const int rounds = qMax(1, option("--rounds", 5));
    const bool check = args.contains(QStringLiteral("--check"));
    PaintCounter *paints = nullptr;
    if (args.contains(QStringLiteral("--paints"))) {
        paints = new PaintCounter;
        app.installEventFilter(paints);
    }

    MainWindow w;
    w.move(0, 0);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 2;
    }
    QTest::qWait(300);

    auto *setView = w.findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
    auto *detail = w.findChild<QGraphicsView *>(QStringLiteral("graphicsViewDetail"));
    auto *label = w.findChild<QLabel *>(QStringLiteral("label_2"));
    if (!setView || !detail || !label) {
        std::fprintf(stderr, "the main window lacks its views or label_2\n");
        return 2;
    }
    auto *scene = static_cast<MyScene *>(setView->scene());
    QWidget *page = setView->viewport();
    auto cellCentre = [&](int index) {
        return setView->mapFromScene(QPointF((index % 16) * 12 + 6, (index / 16) * 18 + 9));
    };

    // Hover: along the rows from cell to cell, so the read-out changes at every step.
    Gesture hover{page, {}, false};
    for (int i = 0; i < steps; ++i)
        hover.points << cellCentre(i % 256);

    // Pen: a zigzag inside the edited cell, one cell pixel per step.
    Gesture pen{detail->viewport(), {}, true};
    const QPoint cellOrigin = detail->mapFromScene(QPointF(0, 0));
    const int zoom = qRound(detail->transform().m11());
    for (int i = 0; i < steps; ++i)
        pen.points << cellOrigin
                          + QPoint((i % 12) * zoom + zoom / 2, ((i / 12) % 2 ? 14 : 3) * zoom);

    // Drag: the selected cell 0 pulled back and forth over the first rows.
    Gesture drag{page, {}, true};
    for (int i = 0; i < steps; ++i) {
        const int k = i % 40;
        drag.points << cellCentre(0) + QPoint((k < 20 ? k : 40 - k) * 9, (i / 40 % 3) * 20);
    }

    // Brush: strokes over a picture placed on the page.
    Gesture brush{page, {}, true};
    const QPoint pictureOrigin = setView->mapFromScene(QPointF(10, 10));
    for (int i = 0; i < steps; ++i) {
        const int k = i % 60;
        brush.points << pictureOrigin + QPoint(20 + (k < 30 ? k : 60 - k) * 6, 20 + (i / 60 % 4) * 40);
    }

    struct Row
    {
        const char *name;
        Gesture gesture;
        std::function<void()> before, after;
        double targetMs = TargetMs;
    };
    const QList<Row> rows{
        {"hover over the set view", hover, {}, {}, HoverTargetMs},
        {"pen step in the detail view", pen, {}, {}},
        // The press itself selects the cell under it.
        {"drag step of a selected cell", drag, {}, {}},
        {"brush step on a placed picture", brush,
         [&] {
             scene->addEditImage(testPicture(), QPointF(10, 10));
             scene->eraserTool(true, 2, 2);
             settle();
         },
         [&] {
             scene->saveImage(true);
             settle();
         }},
    };

    std::printf("CPU time per pointer step in the live window (%s, %d steps, median of %d "
                "rounds)\n\n",
                qPrintable(QGuiApplication::platformName()), steps, rounds);
    std::printf("%-32s %10s %10s %12s %10s\n", "gesture", "target ms", "CPU ms", "baseline ms",
                "wall ms");
    bool over = false;
    const int only = args.indexOf(QStringLiteral("--only"));
    for (const Row &row : rows) {
        if (only >= 0 && only + 1 < args.size() && !QString::fromLatin1(row.name).contains(args.at(only + 1)))
            continue;
        QList<double> cpu, base, wall;
        for (int r = 0; r < rounds; ++r) {
            if (row.before)
                row.before();
            if (paints)
                paints->counts.clear();
            const Timing t = runSteps(row.gesture);
            if (paints && r == 0)
                for (auto it = paints->counts.cbegin(); it != paints->counts.cend(); ++it)
                    std::printf("    %-40s %6.2f paints/step %9.0f px/step\n",
                                qPrintable(it.key()), it.value().events / double(steps - 1),
                                it.value().area / double(steps - 1));
            if (row.after)
                row.after();
            const Timing b = runSteps(overLabel(row.gesture, label));
            cpu << t.cpu;
            wall << t.wall;
            base << b.cpu;
        }
        const double m = median(cpu);
        over = over || m > row.targetMs;
        std::printf("%-32s %10.2f %10.3f %12.3f %10.3f%s\n", row.name, row.targetMs, m,
                    median(base), median(wall), m > row.targetMs ? "  over target" : "");
        std::fflush(stdout);
    }

    if (const int n = BenchMessages::repeats())
        std::printf("\n(%d repeated warnings not shown)\n", n);
    return check && over ? 1 : 0;
}
