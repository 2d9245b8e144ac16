#ifndef WINDOWFRAME_H
#define WINDOWFRAME_H

#include <QPoint>
#include <QRect>

class QMouseEvent;
class QWidget;

// The frame that the editor's windows draw themselves: a rounded mask and a
// drag by the window's own title strip. Shared by the main window and both
// tool windows.
namespace WindowFrame {

// Frameless, so that only the rounded client area shows on every platform.
void makeFrameless(QWidget *window);

// No push button of the window is pressed by Return: Qt would otherwise make
// one of them the default, whichever control has the focus.
void noDefaultButton(QWidget *window);

// Clips the window to a rounded rectangle of its size less one pixel; does
// nothing when the window already has the mask for its present size.
void applyRoundedMask(QWidget *window, qreal radius);

// A left press inside titleBar (window coordinates) of a window that is not
// maximized starts a drag; returns whether it did.
bool startDrag(QWidget *window, QMouseEvent *event, const QRect &titleBar, bool &dragging,
               QPoint &dragOffset);

// While dragging, moves the window to follow the pointer.
void dragTo(QWidget *window, QMouseEvent *event, bool dragging, const QPoint &dragOffset);

} // namespace WindowFrame

#endif // WINDOWFRAME_H
