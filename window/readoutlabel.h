#ifndef READOUTLABEL_H
#define READOUTLABEL_H

#include <QHash>
#include <QPixmap>
#include <QLabel>

#include <memory>

// The status read-out: its text is rich text, but a new text is neither
// parsed nor laid out again once shown before. The label holds the text as
// plain text (text() returns it unchanged) and paints a kept picture of what a
// rich-text label of that text, font, palette and size paints.
class ReadOutLabel : public QLabel
{
public:
    explicit ReadOutLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // A picture is good while the label's size, ground and font stay.
    struct Kept
    {
        QPixmap image; // in the display's own format, as the label painted directly
        QSize size;
        qint64 ground = 0;
        QFont font;
    };

    void prepareLook() const;

    // Never shown: paints and measures the rich text. Not a child, so that
    // no search for the window's labels finds it.
    std::unique_ptr<QLabel> look;
    mutable QHash<QString, QSize> sizes; // measured with sizesFont
    mutable QFont sizesFont;
    QHash<QString, Kept> kept;
};

#endif // READOUTLABEL_H
