/*
 * Checks ReadOutLabel pixel by pixel against a plain rich-text QLabel given the same text, font,
 * palette and size: first as set up, then after the one change each data row names. The check also
 * requires the label's size hint to match that of a rich-text label with the same text and font.
 */
#include "readoutlabel.h"

#include <QtTest>

// The read-out paints a kept picture of its rich text; whatever changes how
// a rich-text label of that text looks must show, not the kept picture.
class tst_ReadOutLabel : public QObject
{
    Q_OBJECT

private:
    // What a rich-text label with the read-out's text, font, palette and size paints.
    static QImage richLook(const QLabel &label)
    {
        // Every setting that affects painting is copied from the label under test, so any
        // difference in pixels comes from how ReadOutLabel paints.
        QLabel look;
        look.setTextFormat(Qt::RichText);
        look.setText(label.text());
        look.setFont(label.font());
        look.setPalette(label.palette());
        look.setAutoFillBackground(true);
        look.resize(label.size());
        // A pixmap takes the display's format, as the window's own store does.
        QPixmap image(label.size());
        look.render(&image);
        return image.toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Grabs what the label paints, in the same RGB32 format richLook returns, so two images can
    // differ only in their pixels.
    static QImage painted(QLabel &label)
    {
        return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void showsWhatItsRichTextLooksLike_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("unchanged") << QString();
        QTest::newRow("another size") << QStringLiteral("size");
        QTest::newRow("another ground") << QStringLiteral("ground");
        QTest::newRow("another font") << QStringLiteral("font");
        QTest::newRow("another text and back") << QStringLiteral("text");
    }

    void showsWhatItsRichTextLooksLike()
    {
        QFETCH(QString, change);
        ReadOutLabel label;
        label.setAutoFillBackground(true);
        const QString text = QStringLiteral("<font color=#FF9500> 42</font>,<font color=#D11C11>0x2a</font> ");
        label.setText(text);
        QCOMPARE(label.text(), text);
        label.resize(label.sizeHint());
        QCOMPARE(painted(label), richLook(label));

        if (change == QLatin1String("size")) {
            label.resize(label.width() + 13, label.height() + 7);
        } else if (change == QLatin1String("ground")) {
            // An 8×8 tile with one odd pixel at 3,3 looks different from any flat fill, so a kept
            // picture painted on the old ground would show.
            QImage ground(8, 8, QImage::Format_RGB32);
            ground.fill(QColor(20, 90, 40));
            ground.setPixel(3, 3, qRgb(250, 250, 0));
            QPalette palette = label.palette();
            palette.setBrush(QPalette::Window, QBrush(ground));
            label.setPalette(palette);
        } else if (change == QLatin1String("font")) {
            QFont font = label.font();
            // pixelSize() is -1 when the font was given in points, hence the fallback of 24;
            // either way the text grows and the size hint changes.
            font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() * 2 : 24);
            label.setFont(font);
            label.resize(label.sizeHint());
        } else if (change == QLatin1String("text")) {
            // Showing other text and then the first again checks that the kept picture follows
            // each change, not only the first one.
            label.setText(QStringLiteral("<font color=#FF9500>255</font>,<font color=#D11C11>0xff</font> "));
            QCOMPARE(painted(label), richLook(label));
            label.setText(text);
        }
        QCOMPARE(label.text(), text);
        QLabel measure;
        measure.setTextFormat(Qt::RichText);
        measure.setText(text);
        measure.setFont(label.font());
        QCOMPARE(label.sizeHint(), measure.sizeHint());
        QCOMPARE(painted(label), richLook(label));
    }
};

QTEST_MAIN(tst_ReadOutLabel)
#include "tst_readoutlabel.moc"
