#ifndef MAINWINDOWFIXTURE_H
#define MAINWINDOWFIXTURE_H

// Helpers for the main window's tests: a settings store of the test's own,
// the window's parts by object name, and answers to message boxes.

#include "charset.h"
#include "mainwindow.h"
#include "mcmchar.h"
#include "mygraphicsview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <initializer_list>

namespace Fixture {

// Points the user's settings at dir; call before any window is made.
inline void isolateSettings(const QTemporaryDir &dir)
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
}

inline QSettings settings() { return QSettings(QStringLiteral("Velquor"), QStringLiteral("Fontwright")); }

template<class T>
T *part(MainWindow *w, const char *name)
{
    T *found = w->findChild<T *>(QString::fromLatin1(name));
    Q_ASSERT(found);
    return found;
}

inline QGraphicsView *setView(MainWindow *w) { return part<QGraphicsView>(w, "graphicsView"); }
inline MyGraphicsView *detailView(MainWindow *w)
{
    return part<MyGraphicsView>(w, "graphicsViewDetail");
}
inline MyScene *scene(MainWindow *w) { return static_cast<MyScene *>(setView(w)->scene()); }

// The cell at a position of the page shown.
inline McmChar *cellAt(MainWindow *w, int index)
{
    const QList<QGraphicsItem *> items = scene(w)->items();
    for (QGraphicsItem *item : items) {
        auto *cell = static_cast<McmChar *>(item);
        if (cell->index() == index)
            return cell;
    }
    return nullptr;
}

// A cell's 54 pixel bytes drawn as rows of twelve pixels, '.' transparent,
// '#' black and 'o' white, from row `top` down; every other row is transparent.
inline QByteArray drawn(int top, std::initializer_list<const char *> rows)
{
    QByteArray bytes(McmChar::ByteCount, char(0x55));
    int y = top;
    for (const char *row : rows) {
        for (int x = 0; x < McmChar::Width; ++x) {
            const int v = row[x] == '#' ? 0 : row[x] == 'o' ? 2 : 1;
            char &b = bytes[y * 3 + x / 4];
            const int shift = 6 - x % 4 * 2;
            b = char((b & ~(3 << shift)) | v << shift);
        }
        ++y;
    }
    return bytes;
}

// Presses the cell at index `from` in the set view, drags it until the drop
// target is `to` (the gap after cell `to`, or with Shift the slot `to`) and
// lets go, all through the view's own mouse events.
inline void dragCell(MainWindow *w, int from, int to, Qt::KeyboardModifiers modifiers = {})
{
    QGraphicsView *view = setView(w);
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPoint p = view->mapFromScene(at);
        QMouseEvent event(type, p, view->viewport()->mapToGlobal(p), button, buttons, modifiers);
        QApplication::sendEvent(view->viewport(), &event);
    };
    const QPointF start = McmChar::slotPos(from) + QPointF(6, 9);
    // The pressed cell's centre then lies in the middle of what names `to`.
    const QPointF end = McmChar::slotPos(to) + QPointF(12, 9);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (start + end) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
}

inline bool showPage(MainWindow *w, int page)
{
    return QMetaObject::invokeMethod(w, "jumpToPage", Q_ARG(int, page));
}

inline CharSet snapshot(MainWindow *w)
{
    CharSet cs;
    QMetaObject::invokeMethod(w, "charset", Q_RETURN_ARG(CharSet, cs));
    return cs;
}

// Answers every message box that comes up with the given button (OK where the
// box has no such button), and remembers what each box said.
class MessageBoxAnswerer : public QObject
{
public:
    explicit MessageBoxAnswerer(QMessageBox::StandardButton answer) : answer(answer)
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen.append(box->windowTitle() + QLatin1Char('|') + box->text());
            QAbstractButton *button = box->button(this->answer);
            if (!button)
                button = box->button(QMessageBox::Ok);
            if (button)
                button->click();
        });
        timer.start(20);
    }

    QStringList seen;

private:
    QMessageBox::StandardButton answer;
    QTimer timer;
};

} // namespace Fixture

#endif // MAINWINDOWFIXTURE_H
