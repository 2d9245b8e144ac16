#include "windowframe.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

namespace WindowFrame {

void makeFrameless(QWidget *window)
{
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
}

void noDefaultButton(QWidget *window)
{
    const QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
    for (QPushButton *button : buttons)
        button->setAutoDefault(false);
}

void applyRoundedMask(QWidget *window, qreal radius)
{
    // The mask depends on the size alone, and it spans the whole window it
    // was made for; building it is costly, so only a new size builds it anew.
    if (window->mask().boundingRect() == window->rect())
        return;
    QBitmap bitmap(window->width(), window->height());
    QPainter painter(&bitmap);
    painter.fillRect(0, 0, window->width(), window->height(), Qt::color0);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRectF(0, 0, window->width() - 1, window->height() - 1), radius,
                            radius, Qt::AbsoluteSize);
    window->setMask(bitmap);
}

bool startDrag(QWidget *window, QMouseEvent *event, const QRect &titleBar, bool &dragging,
               QPoint &dragOffset)
{
    if (event->button() != Qt::LeftButton || window->isMaximized()
        || !titleBar.contains(event->position().toPoint()))
        return false;
    dragging = true;
    dragOffset = event->globalPosition().toPoint() - window->pos();
    event->accept();
    return true;
}

void dragTo(QWidget *window, QMouseEvent *event, bool dragging, const QPoint &dragOffset)
{
    if (dragging)
        window->move(event->globalPosition().toPoint() - dragOffset);
}

} // namespace WindowFrame
