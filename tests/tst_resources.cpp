/*
 * Checks the program's compiled-in resources: each listed picture loads at its size with some
 * opaque pixels, the resource tree holds exactly the listed files, cursor hot spots fall on drawn
 * pixels, the style sheet is ASCII and names only existing resources, and the help text keeps its
 * encoding, line endings and section order. styleSheetReachesItsWidgets applies the style sheet to
 * the whole application, builds one widget with makeWidget, grabs it and looks for a colour in a
 * rectangle. Meanwhile recordStyleMessages gathers style warnings into styleMessages.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QFrame>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QStringDecoder>
#include <QtTest>

#include <memory>

namespace {

// One compiled-in picture: its resource path, which also names its data row, and the pixel size
// the loaded image must have.
struct Entry
{
    const char *path;
    QSize size;
};

// Every picture compiled into the program, with its size.
const Entry pictureTable[] = {
    {":/rcs/quill.png", {24, 24}},
    {":/rcs/pen.png", {16, 16}},
    {":/rcs/line.png", {16, 16}},
    {":/rcs/rect.png", {16, 16}},
    {":/rcs/round.png", {16, 16}},
    {":/rcs/roundRect.png", {16, 16}},
    {":/rcs/cursor.png", {24, 24}},
    {":/rcs/resizeCursor.png", {16, 16}},
    {":/rcs/eyedropper.png", {16, 16}},
    {":/rcs/brush.png", {16, 16}},
    {":/rcs/hand.png", {16, 16}},
    {":/rcs/handGrab.png", {16, 16}},
    {":/rcs/tick2.png", {16, 16}},
    {":/rcs/cross2.png", {16, 16}},
    {":/rcs/resize.png", {16, 16}},
    {":/rcs/black.png", {24, 24}},
    {":/rcs/gray.png", {24, 24}},
    {":/rcs/white.png", {24, 24}},
    {":/rcs/rightarrow.png", {16, 16}},
    {":/rcs/undo.png", {16, 16}},
    {":/rcs/redo.png", {16, 16}},
    {":/rcs/transparent.png", {24, 24}},
    {":/rcs/quillred.png", {24, 24}},
    {":/rcs/velquorWaterMark.png", {192, 288}},
    {":/flatStyle/arrow-down.png", {41, 41}},
    {":/flatStyle/arrow-up.png", {41, 41}},
    {":/flatStyle/arrow-left.png", {41, 41}},
    {":/flatStyle/arrow-right.png", {41, 41}},
    {":/flatStyle/tick.png", {29, 29}},
};

// Style warnings caught while the style sheet is applied; cleared at the start of each
// styleSheetReachesItsWidgets row and read after the handler is removed.
QStringList styleMessages;

// Keeps only warnings and worse whose text mentions parsing, style sheets, urls or unopenable
// files, so unrelated debug or info output cannot fail a row.
void recordStyleMessages(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    static const QRegularExpression about(QStringLiteral("parse|style ?sheet|url|cannot open"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (type != QtDebugMsg && type != QtInfoMsg && about.match(msg).hasMatch())
        styleMessages << msg;
}

// Returns an empty array when the resource cannot be opened, which each caller turns into a
// failure through its isEmpty check.
QByteArray readResource(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares red, green and blue separately and ignores alpha; tolerance 0 means exact. With
// tolerance 40, #007AFF against (10,130,240) differs by 10, 8 and 15, so it counts as near.
bool near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class tst_Resources : public QObject
{
    Q_OBJECT

private:
    // Builds the widget for one kind named in the data rows, or returns nullptr for an unknown
    // kind, which the caller's QVERIFY rejects. Kinds that set an object name use the kind itself,
    // so a rule selecting that name applies; sizes are fixed so each row's rectangle lies inside.
    static std::unique_ptr<QWidget> makeWidget(const QString &kind)
    {
        if (kind == "frameTitleBar" || kind == "frameEditImageBar") {
            auto frame = std::make_unique<QFrame>();
            frame->setObjectName(kind);
            frame->setFrameShape(QFrame::StyledPanel);
            frame->setFrameShadow(QFrame::Raised);
            // At 120×27 the rows sample (60,13), the middle of the bar, and (0,13), its left edge.
            frame->resize(120, 27);
            return frame;
        }
        if (kind == "EditImageDialog") {
            auto dialog = std::make_unique<QDialog>();
            dialog->setObjectName(kind);
            dialog->resize(120, 80);
            return dialog;
        }
        if (kind.startsWith("title")) {
            auto button = std::make_unique<QPushButton>();
            button->setObjectName(kind);
            // At 24×24 the ring rows sample two pixels starting at (5,12), and the hollow row
            // samples (12,12), the centre.
            button->setFixedSize(24, 24);
            return button;
        }
        if (kind == "button" || kind == "checkedButton") {
            auto button = std::make_unique<QPushButton>(QStringLiteral("撤销"));
            button->setCheckable(true);
            button->setChecked(kind == "checkedButton");
            button->setFixedSize(90, 24);
            return button;
        }
        if (kind == "groupBox") {
            auto box = std::make_unique<QGroupBox>(QStringLiteral("字符绘制"));
            box->resize(200, 100);
            return box;
        }
        if (kind == "spinBox") {
            auto spin = std::make_unique<QSpinBox>();
            // With width 60 the arrow area, x 46 to 59, is the rightmost 14 pixels.
            spin->resize(60, 22);
            return spin;
        }
        if (kind == "comboBox") {
            auto combo = std::make_unique<QComboBox>();
            combo->addItems({QStringLiteral("黑色"), QStringLiteral("灰色"), QStringLiteral("白色")});
            // With width 80 the arrow area, x 55 to 79, is the rightmost 25 pixels.
            combo->resize(80, 22);
            return combo;
        }
        if (kind == "checkBox") {
            auto check = std::make_unique<QCheckBox>(QStringLiteral("填充"));
            check->setChecked(true);
            // Left at its own size hint; if that is smaller than the 14×17 tick area, the size
            // check reports the actual size.
            return check;
        }
        if (kind == "scrollBar") {
            auto bar = std::make_unique<QScrollBar>(Qt::Vertical);
            bar->setRange(0, 100);
            // At 12×200 the up-arrow row samples the top 12×12 square and the down-arrow row
            // samples rows 188 to 199, the bottom square.
            bar->resize(12, 200);
            return bar;
        }
        if (kind == "menu") {
            // Disabled entries keep their text out of the accent colour, so
            // only the separator can paint it inside the frame.
            auto menu = std::make_unique<QMenu>();
            menu->addAction(QStringLiteral("保存"))->setEnabled(false);
            menu->addSeparator();
            menu->addAction(QStringLiteral("另存为"))->setEnabled(false);
            return menu;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        for (const Entry &e : pictureTable)
            QTest::newRow(e.path) << QString::fromLatin1(e.path) << e.size;
    }

    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
        QVERIFY(image.hasAlphaChannel());
        // Counts fully opaque pixels only, so a picture whose pixels are all partly transparent
        // also counts as blank.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) == 255;
        QVERIFY2(opaque > 0, "the picture is blank");
    }

    // Nothing is missing from the collection and nothing stray is in it.
    void collectionHoldsExactlyTheListedFiles()
    {
        QStringList expected = {":/flat_style.css", ":/aboutProgram.txt"};
        for (const Entry &e : pictureTable)
            expected << QString::fromLatin1(e.path);
        // Qt keeps resources of its own in folders beside ours.
        QStringList found;
        for (const QString &name : QDir(":/").entryList(QDir::Files))
            found << ":/" + name;
        for (const char *folder : {":/rcs", ":/flatStyle"}) {
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                found << it.next();
        }
        // Listing order is not the table's order, so both lists are sorted before comparing; a
        // stray or missing file then shows up as a difference between the lists.
        expected.sort();
        found.sort();
        QCOMPARE(found, expected);
    }

    // The cursors are installed with these hot spots; the drawing must be under them.
    void cursorHotSpotsLieOnTheDrawing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QPoint>("hotSpot");
        QTest::newRow("arrow") << ":/rcs/cursor.png" << QPoint(5, 0);
        QTest::newRow("pen") << ":/rcs/pen.png" << QPoint(1, 15);
        QTest::newRow("eyedropper") << ":/rcs/eyedropper.png" << QPoint(1, 15);
        QTest::newRow("brush") << ":/rcs/brush.png" << QPoint(4, 12);
        QTest::newRow("hand") << ":/rcs/hand.png" << QPoint(8, 8);
        QTest::newRow("grabbing hand") << ":/rcs/handGrab.png" << QPoint(8, 8);
        QTest::newRow("resize") << ":/rcs/resizeCursor.png" << QPoint(8, 8);
    }

    void cursorHotSpotsLieOnTheDrawing()
    {
        QFETCH(QString, path);
        QFETCH(QPoint, hotSpot);
        const QImage image(path);
        // Requires an alpha of at least 64 at the hot spot, so a point on a faint edge pixel does
        // not pass.
        QVERIFY(qAlpha(image.pixel(hotSpot)) >= 64);
    }

    void styleSheetIsAsciiAndNamesOnlyResourcesThatExist()
    {
        const QByteArray css = readResource(":/flat_style.css");
        QVERIFY(!css.isEmpty());
        // Each byte must be below 0x80 and non-zero, which also makes the later fromLatin1
        // decoding match the file byte for byte.
        for (const char c : css)
            QVERIFY2(uchar(c) < 0x80 && c != '\0', "the style sheet is not plain ASCII");
        // Captures everything between url( and the first closing parenthesis, trimmed; each such
        // path must be an existing resource path.
        static const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
        int urls = 0;
        for (const QRegularExpressionMatch &m : url.globalMatch(QString::fromLatin1(css))) {
            const QString path = m.captured(1).trimmed();
            QVERIFY2(path.startsWith(":/") && QFile::exists(path), qPrintable(path));
            ++urls;
        }
        // At least five url() references must be found, so a style sheet whose references no
        // longer match the pattern cannot pass with none checked.
        QVERIFY(urls >= 5);
    }

    // Each row puts one rule to work: somewhere in `area` of the widget the
    // rule's colour must show. Fills are exact; pictures shrunk by the style
    // blend with their ground and get a tolerance.
    void styleSheetReachesItsWidgets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("tolerance");
        QTest::newRow("main title bar")
            << "frameTitleBar" << QRect(60, 13, 1, 1) << QColor(0xEDEDED) << 0;
        QTest::newRow("title bar border")
            << "frameTitleBar" << QRect(0, 13, 1, 1) << QColor(0x515151) << 0;
        QTest::newRow("picture dialog title bar")
            << "frameEditImageBar" << QRect(60, 13, 1, 1) << QColor(0xFF9500) << 0;
        QTest::newRow("picture dialog")
            << "EditImageDialog" << QRect(60, 40, 1, 1) << QColor(0xFEF484) << 0;
        QTest::newRow("minimise ring")
            << "titleMinize" << QRect(5, 12, 2, 1) << QColor(0xFF9500) << 0;
        QTest::newRow("maximise ring")
            << "titleMaxim" << QRect(5, 12, 2, 1) << QColor(0x4CD964) << 0;
        QTest::newRow("close ring") << "titleClose" << QRect(5, 12, 2, 1) << QColor(0xFF3A2F) << 0;
        QTest::newRow("ring's hollow")
            << "titleClose" << QRect(12, 12, 1, 1) << QColor(0xFFFFFF) << 0;
        QTest::newRow("button border") << "button" << QRect(0, 12, 1, 1) << QColor(0x007AFF) << 0;
        QTest::newRow("button face") << "button" << QRect(8, 3, 1, 1) << QColor(0xFFFFFF) << 0;
        QTest::newRow("checked button")
            << "checkedButton" << QRect(8, 3, 1, 1) << QColor(0x007AFF) << 0;
        QTest::newRow("group box title")
            << "groupBox" << QRect(100, 3, 1, 1) << QColor(0x0CB419) << 0;
        QTest::newRow("spin box frame") << "spinBox" << QRect(0, 11, 1, 1) << QColor(0xC8C8CD) << 0;
        QTest::newRow("spin box arrow")
            << "spinBox" << QRect(46, 0, 14, 22) << QColor(0x007AFF) << 40;
        QTest::newRow("combo box frame")
            << "comboBox" << QRect(0, 11, 1, 1) << QColor(0xC8C8CD) << 0;
        QTest::newRow("combo box arrow")
            << "comboBox" << QRect(55, 0, 25, 22) << QColor(0x007AFF) << 40;
        QTest::newRow("check box tick")
            << "checkBox" << QRect(0, 0, 14, 17) << QColor(0x007AFF) << 40;
        QTest::newRow("scroll bar up arrow")
            << "scrollBar" << QRect(0, 0, 12, 12) << QColor(0x007AFF) << 40;
        QTest::newRow("scroll bar down arrow")
            << "scrollBar" << QRect(0, 188, 12, 12) << QColor(0x007AFF) << 40;
        QTest::newRow("menu separator") << "menu" << QRect(8, 6, 40, 33) << QColor(0x007AFF) << 0;
    }

    void styleSheetReachesItsWidgets()
    {
        QFETCH(QString, kind);
        QFETCH(QRect, area);
        QFETCH(QColor, colour);
        QFETCH(int, tolerance);

        const QByteArray css = readResource(":/flat_style.css");
        QVERIFY(!css.isEmpty());
        styleMessages.clear();
        // The handler goes in before the style sheet is set, so warnings from parsing and from
        // polishing the widget are both caught; it is removed only after the grab.
        const QtMessageHandler previous = qInstallMessageHandler(recordStyleMessages);
        qApp->setStyleSheet(QString::fromLatin1(css));

        std::unique_ptr<QWidget> w = makeWidget(kind);
        QVERIFY(w);
        // A menu is opened with popup, as menus are; other widgets are shown as top-level windows.
        if (auto *menu = qobject_cast<QMenu *>(w.get()))
            menu->popup(QPoint(0, 0));
        else
            w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QImage shot = w->grab().toImage();
        qInstallMessageHandler(previous);
        // Clearing the application style sheet returns the next row to the default look before its
        // own sheet is applied.
        qApp->setStyleSheet(QString());

        QVERIFY2(styleMessages.isEmpty(), qPrintable(styleMessages.join('\n')));
        // Intersecting with the shot's rectangle and comparing tells whether the whole area lies
        // inside the widget; if not, the message gives the widget's real size.
        const QRect inside = area & shot.rect();
        QVERIFY2(inside == area, qPrintable(QStringLiteral("widget is only %1 × %2")
                                                .arg(shot.width())
                                                .arg(shot.height())));
        bool seen = false;
        // Scans the area row by row and stops at the first pixel near the wanted colour; one
        // matching pixel is enough.
        for (int y = inside.top(); y <= inside.bottom() && !seen; ++y)
            for (int x = inside.left(); x <= inside.right() && !seen; ++x)
                seen = near(shot.pixelColor(x, y), colour, tolerance);
        QVERIFY2(seen, qPrintable(colour.name() + " not in the area; at its corner: "
                                  + shot.pixelColor(area.topLeft()).name()));
    }

    void helpText()
    {
        const QByteArray bytes = readResource(":/aboutProgram.txt");
        QVERIFY(!bytes.isEmpty());
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(!bytes.contains('\0'));

        // Decodes the whole array at once without state; hasError then reports any invalid UTF-8
        // sequence anywhere in it.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(bytes);
        QVERIFY2(!utf8.hasError(), "the help text is not UTF-8");

        // CR LF everywhere, no bare CR or LF
        QVERIFY(bytes.endsWith("\r\n"));
        // Every LF must follow a CR and every CR must come before an LF; the failure message gives
        // the byte offset.
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n')
                QVERIFY2(i > 0 && bytes[i - 1] == '\r', qPrintable(QString::number(i)));
            if (bytes[i] == '\r')
                QVERIFY2(i + 1 < bytes.size() && bytes[i + 1] == '\n',
                         qPrintable(QString::number(i)));
        }

        // Because the file ends in CR LF, the split leaves an empty last element; the first
        // element is the first line.
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QVERIFY(lines.first().contains(QStringLiteral("ZR5310")));
        QVERIFY(lines.first().contains(QStringLiteral("MCM")));

        // The four sections in order, with the operating instructions after the first.
        const QStringList headings = {
            QStringLiteral("一、程序界面布局"), QStringLiteral("程序操作说明:"),
            QStringLiteral("二、字库的打开和保存"), QStringLiteral("三、字库的编辑"),
            QStringLiteral("四、其它说明"),
        };
        qsizetype at = 0;
        for (const QString &h : headings) {
            const qsizetype next = lines.indexOf(h, at);
            QVERIFY2(next > 0, qPrintable(h));
            at = next + 1;
        }
    }
};

QTEST_MAIN(tst_Resources)
#include "tst_resources.moc"
