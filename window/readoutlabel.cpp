/*
 * Shows rich text without laying it out again for a text already shown. sizeHint measures each
 * text once for each font with the hidden look label. paintEvent renders look into a picture kept
 * for each text, rebuilt only when the size, background or font changes.
 */
#include "readoutlabel.h"

#include <QPainter>

ReadOutLabel::ReadOutLabel(QWidget *parent) : QLabel(parent), look(std::make_unique<QLabel>())
{
    setTextFormat(Qt::PlainText);
    look->setTextFormat(Qt::RichText);
    look->setAutoFillBackground(true);
}

void ReadOutLabel::prepareLook() const
{
    look->setFont(font());
    look->setAlignment(alignment());
    look->setMargin(margin());
    look->setIndent(indent());
    look->setText(text());
}

QSize ReadOutLabel::sizeHint() const
{
    // Each text is measured once for each font.
    if (sizesFont != font()) {
        sizes.clear();
        sizesFont = font();
    }
    auto known = sizes.constFind(text());
    if (known == sizes.constEnd()) {
        prepareLook();
        // The insert returns the new entry, so both paths end on the same iterator.
        known = sizes.insert(text(), look->sizeHint());
    }
    return *known;
}

QSize ReadOutLabel::minimumSizeHint() const
{
    // The minimum equals the hint, so a layout never squeezes the read-out below its text.
    return sizeHint();
}

void ReadOutLabel::paintEvent(QPaintEvent *)
{
    const QBrush groundBrush = palette().brush(QPalette::Window);
    // A textured background is told apart by its image's cache key, a plain one by its color, so a
    // palette change brings a fresh picture.
    const qint64 ground = groundBrush.style() == Qt::TexturePattern
                              ? groundBrush.textureImage().cacheKey()
                              : qint64(groundBrush.color().rgba());
    Kept &k = kept[text()];
    if (k.image.isNull() || k.size != size() || k.ground != ground || k.font != font()) {
        prepareLook();
        look->setPalette(palette());
        look->resize(size());
        const qreal ratio = devicePixelRatioF();
        // The picture is made in device pixels, 200 by 40 for a 100 by 20 label at ratio 2, so it
        // stays sharp.
        k.image = QPixmap(size() * ratio);
        k.image.setDevicePixelRatio(ratio);
        look->render(&k.image);
        k.size = size();
        k.ground = ground;
        k.font = font();
    }
    QPainter(this).drawPixmap(0, 0, k.image);
}
