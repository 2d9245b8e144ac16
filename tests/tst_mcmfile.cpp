/*
 * Tests McmFile, which reads and writes a 512-character CharSet as text. The text is a header
 * line, then 64 lines of eight binary digits per character: 54 pixel bytes and 10 filler bytes.
 * Round trips go through QBuffer. The sample font files come from TestData, and strippedLines
 * splits them into lines for comparison. FailingDevice and FailingReader imitate a full disk and a
 * bad read, so the tests can check that McmFile::write stops at the first short write and that
 * McmFile::read refuses a set after a failed read. One test feeds a real FIFO from a second
 * thread.
 */
#include "charset.h"
#include "mcmfile.h"
#include "mcmlines.h"
#include "testdata.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <sys/stat.h>

// A device that accepts a fixed number of bytes and then fails, like a full disk.
class FailingDevice : public QIODevice
{
public:
    // Opened write-only at construction, so McmFile::write can use it at once.
    explicit FailingDevice(qint64 room) : room(room) { open(QIODevice::WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    // Accepts at most room bytes in total. A write that only partly fits returns the shorter
    // count, and every later one returns -1.
    qint64 writeData(const char *data, qint64 len) override
    {
        if (room <= 0)
            return -1;
        const qint64 n = qMin(len, room);
        written.append(data, n);
        room -= n;
        return n;
    }

private:
    qint64 room;
};

// A device over some bytes that hands out one line a read, and whose nth
// read and every read after it fail, as reads do at a disk's bad block.
class FailingReader : public QIODevice
{
public:
    // Unbuffered, so every read McmFile makes reaches readData and is counted.
    FailingReader(const QByteArray &bytes, int failingRead) : bytes(bytes), failingRead(failingRead)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return bytes.size(); }
    int reads = 0;

protected:
    // Hands out bytes up to and including the next newline, or the rest when no newline remains.
    // Once all bytes are gone it returns 0, the end of the data.
    qint64 readData(char *data, qint64 maxSize) override
    {
        ++reads;
        // From the failingRead-th read on, every read returns -1. That includes the read that
        // would have reported the end.
        if (failingRead > 0 && reads >= failingRead)
            return -1;
        const qsizetype end = bytes.indexOf('\n', at);
        const qint64 n = qMin(maxSize, (end < 0 ? bytes.size() : end + 1) - at);
        std::memcpy(data, bytes.constData() + at, n);
        at += n;
        return n;
    }
    // Line reads go through readData too, so each one counts as a read and can fail.
    qint64 readLineData(char *data, qint64 maxSize) override { return readData(data, maxSize); }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray bytes;
    int failingRead; // 0: none fails
    qsizetype at = 0;
};

class tst_McmFile : public QObject
{
    Q_OBJECT

private:
    // Aborts the whole run when a sample file cannot be opened, so a missing file is not taken for
    // a reading fault.
    static QByteArray fileBytes(const QString &name)
    {
        QFile f(TestData::path(name));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read test data %s", qPrintable(f.fileName()));
        return f.readAll();
    }
    // Takes the bytes by value because QBuffer needs a non-const QByteArray to wrap.
    static CharSet readBytes(QByteArray bytes)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const std::optional<CharSet> cs = McmFile::read(&buffer);
        if (!cs)
            qFatal("reading from a buffer failed");
        return *cs;
    }
    // By default writes the whole set. first and count pick a range of characters, such as one
    // page of 256.
    static QByteArray writeBytes(const CharSet &cs, int first = 0, int count = 512)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!McmFile::write(&buffer, cs, first, count))
            qFatal("writing to a buffer failed");
        return buffer.data();
    }
    // id * 7 + i * 13, cut to a byte, gives different values across characters and byte positions,
    // filler included. A shift or swap would then show up.
    static CharSet pattern()
    {
        CharSet cs;
        for (int id = 0; id < 512; ++id)
            for (int i = 0; i < CharSet::RecordBytes; ++i)
                cs.setByte(id, i, static_cast<unsigned char>(id * 7 + i * 13));
        return cs;
    }
    // Most significant bit first, always eight digits: 0x05 gives "00000101".
    static QByteArray bits(unsigned char b)
    {
        QByteArray s;
        for (int bit = 7; bit >= 0; --bit)
            s += (b >> bit) & 1 ? '1' : '0';
        return s;
    }
    // Checks only the 54 pixel bytes. The filler is left out.
    static bool allZero(const CharSet &cs, int id)
    {
        for (int i = 0; i < 54; ++i)
            if (cs.byte(id, i) != 0)
                return false;
        return true;
    }
    static QByteArray realFile256()
    {
        return fileBytes(QStringLiteral("betaflight-clarity.mcm"));
    }

private slots:
    // Stops the run early with TestData's message when the sample files are not usable.
    void initTestCase() { QVERIFY2(TestData::problem().isEmpty(), qPrintable(TestData::problem())); }

    void writesExactBytes_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("size");
        // Each character is 64 lines of 8 digits plus CR LF, which is 640 bytes. Adding the 9-byte
        // header, 512 characters give 9 + 512 * 640 = 327689 bytes, and 256 give 163849.
        QTest::newRow("whole set") << 0 << 512 << qint64(327689);
        QTest::newRow("page 1") << 0 << 256 << qint64(163849);
        QTest::newRow("page 2") << 256 << 256 << qint64(163849);
    }
    void writesExactBytes()
    {
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(qint64, size);
        const CharSet cs = pattern();
        const QByteArray out = writeBytes(cs, first, count);
        QCOMPARE(out.size(), size);
        QCOMPARE(McmFile::fileSize(count), size);

        QByteArray expected = "MAX7456\r\n";
        for (int id = first; id < first + count; ++id) {
            for (int i = 0; i < 64; ++i)
                expected += bits(cs.byte(id, i)) + "\r\n";
        }
        QCOMPARE(out, expected);
        // Every newline is part of a CR LF pair, and no line is empty.
        QVERIFY(!out.contains("\n\n"));
        QCOMPARE(out.count('\n'), out.count("\r\n"));
    }

    void smallestAndLargestBytes()
    {
        CharSet cs = pattern();
        cs.setByte(0, 0, 0x00);
        cs.setByte(0, 1, 0x05);
        cs.setByte(0, 2, 0xFF);
        cs.setByte(0, 3, 0x80);
        const QList<QByteArray> lines = writeBytes(cs).split('\n');
        QCOMPARE(lines.at(1), QByteArray("00000000\r"));
        QCOMPARE(lines.at(2), QByteArray("00000101\r"));
        QCOMPARE(lines.at(3), QByteArray("11111111\r"));
        QCOMPARE(lines.at(4), QByteArray("10000000\r"));
    }

    void reportsEveryCharacterWritten()
    {
        int calls = 0;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(McmFile::write(&buffer, pattern(), 256, 256, [&] {
            // Each call comes after its character is complete.
            ++calls;
            // The buffer holds the header plus calls whole characters, so its size is
            // fileSize(calls) even when writing starts at character 256.
            QCOMPARE(buffer.size(), McmFile::fileSize(calls));
        }));
        QCOMPARE(calls, 256);
    }

    void stopsAtTheFirstFailedWrite_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<int>("calls");
        QTest::newRow("no room") << qint64(0) << 0;
        QTest::newRow("header only") << qint64(9) << 0;
        // Room for the header and three characters, plus 100 more bytes. The fourth character is
        // never finished, so only three callbacks come.
        QTest::newRow("mid-character") << qint64(9 + 640 * 3 + 100) << 3;
        // One byte short of the full file: 511 characters complete and the last one fails.
        QTest::newRow("one byte short") << McmFile::fileSize(512) - 1 << 511;
    }
    void stopsAtTheFirstFailedWrite()
    {
        QFETCH(qint64, room);
        QFETCH(int, calls);
        FailingDevice device(room);
        int made = 0;
        QVERIFY(!McmFile::write(&device, pattern(), 0, 512, [&] { ++made; }));
        QCOMPARE(made, calls);
        // The writer keeps writing until the device refuses. Everything that fit was written, and
        // nothing was written after the failure.
        QCOMPARE(device.written.size(), room);
    }

    // Every real file: all 64 lines of each character survive, filler
    // included; characters the file lacks come out black with the usual
    // filler; reading the result gives the same set again.
    void roundTripsRealFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("wholeChars");
        QTest::newRow("inav default, LF, no final newline, filler metadata")
            << "inav-default.mcm" << 512;
        QTest::newRow("inav digital nav, CRLF") << "inav-digital_nav.mcm" << 512;
        QTest::newRow("betaflight default, LF, no final newline") << "betaflight-default.mcm" << 256;
        QTest::newRow("betaflight clarity, CRLF") << "betaflight-clarity.mcm" << 256;
        QTest::newRow("betaflight large, 0xFF filler") << "betaflight-large.mcm" << 256;
        QTest::newRow("minimosd, CRLF, no final newline")
            << "minimosd-extra-minimosd_2.4.1.6.mcm" << 256;
        QTest::newRow("scarab large, extra empty line") << "scarab-osd-default_large.mcm" << 256;
        QTest::newRow("scarab r1.8, stray lines") << "scarab-osd-r1.8_default.mcm" << 256;
    }
    void roundTripsRealFiles()
    {
        QFETCH(QString, name);
        QFETCH(int, wholeChars);
        const QByteArray original = fileBytes(name);
        const QList<QByteArray> in = strippedLines(original);
        // strippedLines leaves line ends out, so the header compares as "MAX7456".
        QCOMPARE(in.first(), QByteArray("MAX7456"));

        const CharSet cs = readBytes(original);
        const QByteArray saved = writeBytes(cs);
        QCOMPARE(saved.size(), 327689);
        const QList<QByteArray> out = strippedLines(saved);
        QCOMPARE(out.size(), 1 + 512 * 64);
        for (int id = 0; id < 512; ++id) {
            // For each character the file holds in full, all 64 output lines equal the input's,
            // filler included.
            for (int k = 0; k < 64 && id < wholeChars; ++k)
                QCOMPARE(out.at(1 + id * 64 + k), in.at(1 + id * 64 + k));
            // The inner loop runs only for characters whose first line lies past the end of the
            // input. Those must come out as 54 black lines and 10 lines of 0x55.
            for (int k = 0; k < 64 && 1 + id * 64 >= in.size(); ++k)
                QCOMPARE(out.at(1 + id * 64 + k), QByteArray(k < 54 ? "00000000" : "01010101"));
        }
        // Reading the saved text must give the same set again.
        QVERIFY(readBytes(saved) == cs);
    }

    void characterAfterStrayLineIsRegrouped()
    {
        const QByteArray original = fileBytes(QStringLiteral("scarab-osd-r1.8_default.mcm"));
        const QList<QByteArray> in = strippedLines(original);
        QCOMPARE(in.size(), 18024);
        QCOMPARE(in.at(16385), QByteArray("000"));
        const CharSet cs = readBytes(original);
        // "000" + "10000101" + "01010101" + "00100001" ...
        QCOMPARE(cs.byte(256, 0), 0x10);
        // Within a character the digits form one stream. "000" + "10000" gives 0x10, "101" +
        // "01010" gives 0xAA, and "101" + "00100" gives 0xA4.
        QCOMPARE(cs.byte(256, 1), 0xAA);
        QCOMPARE(cs.byte(256, 2), 0xA4);
        // The next characters start afresh with their own 64 lines.
        for (int k = 0; k < 54; ++k)
            QCOMPARE(cs.byte(257, k), in.at(16385 + 64 + k).toInt(nullptr, 2));
        // Character 281 has only 39 lines left; everything after it is missing.
        for (int k = 0; k < 39; ++k)
            QCOMPARE(cs.byte(281, k), in.at(16385 + 25 * 64 + k).toInt(nullptr, 2));
        // 18024 - (16385 + 25 * 64) leaves 39 lines for character 281, so its bytes 39 to 53 stay
        // 0.
        for (int k = 39; k < 54; ++k)
            QCOMPARE(cs.byte(281, k), 0);
        // Characters with no lines at all read as black.
        for (int id = 282; id < 512; ++id)
            QVERIFY2(allZero(cs, id), qPrintable(QString::number(id)));
    }

    void fillerIsRead()
    {
        // The INAV file keeps metadata in the filler of characters 45 and 46.
        const CharSet cs = readBytes(fileBytes(QStringLiteral("inav-default.mcm")));
        const unsigned char metadata45[] = {0x73, 0x08, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
        const unsigned char metadata46[] = {0x6F, 0x00, 0xFF, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
        for (int k = 0; k < 10; ++k) {
            QCOMPARE(cs.byte(45, 54 + k), metadata45[k]);
            QCOMPARE(cs.byte(46, 54 + k), metadata46[k]);
            // Character 47 keeps the usual 0x55 filler, so the metadata of 45 and 46 was read from
            // their own lines.
            QCOMPARE(cs.byte(47, 54 + k), 0x55);
        }
    }

    // The filler reads as the pixel bytes do, except that a line the
    // character lacks gives the value files write there.
    void fillerGroups_data()
    {
        // Each row replaces the ten filler lines of the file's last character and lists the bytes
        // expected from them.
        QTest::addColumn<QList<QByteArray>>("filler");
        QTest::addColumn<QList<int>>("bytes");
        const QList<int> usual(10, 0x55);
        QTest::newRow("all ten lines")
            << QList<QByteArray>{"11111111", "00000000", "00000001", "10000000", "01110011",
                                 "00001000", "01010101", "10101010", "11110000", "00001111"}
            << QList<int>{0xFF, 0x00, 0x01, 0x80, 0x73, 0x08, 0x55, 0xAA, 0xF0, 0x0F};
        QTest::newRow("no filler lines") << QList<QByteArray>{} << usual;
        QList<int> two = usual;
        two[0] = 0x73;
        two[1] = 0x08;
        QTest::newRow("two lines") << QList<QByteArray>{"01110011", "00001000"} << two;
        QList<int> odd = usual;
        odd[0] = 0;
        odd[1] = 0x05;
        // "0101010x" gives 0, and the three digits "101" give 5. The remaining eight groups are
        // missing, so they give 0x55.
        QTest::newRow("not binary, then short")
            << QList<QByteArray>{"0101010x", "101"} << odd;
    }
    void fillerGroups()
    {
        QFETCH(QList<QByteArray>, filler);
        QFETCH(QList<int>, bytes);
        const CharSet full = pattern();
        QList<QByteArray> lines = strippedLines(writeBytes(full, 0, 2));
        // Character 1 is the last of the file: its filler lines are replaced.
        lines = lines.mid(0, 1 + 64 + 54) + filler;
        // The text is joined without a final newline, so the last line also ends the file.
        const CharSet cs = readBytes(lines.join("\r\n"));
        for (int i = 0; i < 54; ++i)
            QCOMPARE(cs.byte(1, i), full.byte(1, i));
        for (int k = 0; k < 10; ++k)
            QCOMPARE(int(cs.byte(1, 54 + k)), bytes.at(k));
        for (int i = 0; i < 64; ++i)
            QCOMPARE(cs.byte(0, i), full.byte(0, i));
        // Character 2 is absent: its pixels are black and its filler is the usual 0x55.
        QCOMPARE(cs.byte(2, 0), 0);
        QCOMPARE(cs.byte(2, 54), 0x55);
    }

    // A FIFO hands its data over in pieces, and between them nothing is
    // available yet; the reader must wait for the end instead of stopping.
    void readsAFifoToItsEnd()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("font.mcm"));
        // mkfifo is POSIX, so this test builds only where that call exists.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // With SIGPIPE ignored, a write after the reader has closed fails with an error instead of
        // ending the process.
        std::signal(SIGPIPE, SIG_IGN);
        const QByteArray original = fileBytes(QStringLiteral("inav-default.mcm"));
        // Opening a FIFO waits for the other end, so the writer must open it from a second thread.
        // Its 20 ms pauses between 40000-byte pieces leave the pipe empty for a while during
        // reading.
        std::thread writer([&] {
            QFile out(fifo);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return;
            for (qsizetype at = 0; at < original.size(); at += 40000) {
                out.write(original.mid(at, 40000));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        QFile in(fifo);
        const bool opened = in.open(QIODevice::ReadOnly);
        const std::optional<CharSet> cs = opened ? McmFile::read(&in) : std::nullopt;
        // A reader that stopped early must not leave the writer waiting.
        in.close();
        writer.join();
        // The checks come after the join, because a failing QVERIFY returns at once and would
        // leave the thread unjoined.
        QVERIFY(opened);
        QVERIFY(cs);
        QVERIFY(*cs == readBytes(original));
    }

    void lineEndingsAndBlanksDoNotMatter_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("eol");
        QTest::newRow("LF only") << QByteArray() << QByteArray() << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray() << QByteArray() << QByteArray("\r\n");
        QTest::newRow("trailing blanks") << QByteArray() << QByteArray("  \t ") << QByteArray("\n");
        QTest::newRow("trailing blanks, CR LF")
            << QByteArray() << QByteArray(" ") << QByteArray("\r\n");
        QTest::newRow("leading blanks") << QByteArray(" \t") << QByteArray() << QByteArray("\n");
    }
    void lineEndingsAndBlanksDoNotMatter()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, eol);
        const QByteArray original = realFile256();
        QByteArray variant;
        for (const QByteArray &l : strippedLines(original))
            variant += before + l + after + eol;
        QVERIFY(readBytes(variant) == readBytes(original));
    }

    void firstLineIsSkippedWhateverItHolds_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("other chip") << QByteArray("MAX7457");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("digits") << QByteArray("11111111");
        QTest::newRow("binary junk") << QByteArray("\x01\xff\x7f junk", 9);
    }
    void firstLineIsSkippedWhateverItHolds()
    {
        QFETCH(QByteArray, header);
        const QByteArray original = realFile256();
        // mid starts at the first '\n', so the new header is still alone on the first line. An
        // empty header leaves an empty first line.
        const QByteArray variant = header + original.mid(original.indexOf('\n'));
        QVERIFY(readBytes(variant) == readBytes(original));
    }

    void halfSetLeavesSecondPageBlack()
    {
        const QByteArray half = writeBytes(pattern(), 0, 256);
        const CharSet cs = readBytes(half);
        for (int id = 0; id < 256; ++id) {
            for (int i = 0; i < 54; ++i)
                QCOMPARE(cs.byte(id, i), pattern().byte(id, i));
            // isMissing tells the characters the file supplied from those it lacked.
            QVERIFY(!McmFile::isMissing(cs, id));
        }
        for (int id = 256; id < 512; ++id) {
            QVERIFY(allZero(cs, id));
            QVERIFY(McmFile::isMissing(cs, id));
        }
    }

    void fileCutShort()
    {
        const CharSet full = pattern();
        const QByteArray whole = writeBytes(full);
        // Cut after the header, 10 whole characters and 30 data lines of the 11th.
        const QByteArray cut = whole.left(9 + 10 * 640 + 30 * 10);
        // 9 + 10 * 640 bytes end exactly after character 9. The next 30 * 10 bytes are 30 whole
        // lines of character 10.
        const CharSet cs = readBytes(cut);
        for (int i = 0; i < 54; ++i) {
            QCOMPARE(cs.byte(9, i), full.byte(9, i));
            // Character 10's bytes past its 30 lines stay 0.
            QCOMPARE(cs.byte(10, i), i < 30 ? full.byte(10, i) : 0);
        }
        for (int id = 11; id < 512; ++id)
            QVERIFY(allZero(cs, id));
    }

    // A read that fails is not the end of the file: the set is refused,
    // wherever the failure comes. Reads that give nothing at the end, or
    // none failing before the set is complete, still read as a file.
    void failedReadRefusesTheSet_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("failingRead");
        QTest::addColumn<bool>("refused");
        // FailingReader hands out one line per read, so read 1 is the header and read 1 + n is
        // data line n. lastLine is therefore the read of the final line of character 511.
        const QByteArray full = writeBytes(pattern());
        const QByteArray half = writeBytes(pattern(), 0, 256);
        const int lastLine = 1 + 512 * 64;
        QTest::newRow("the first read") << full << 1 << true;
        QTest::newRow("in the middle of character 200") << full << 1 + 200 * 64 + 30 << true;
        QTest::newRow("the last line") << full << lastLine << true;
        QTest::newRow("the last line of a 256-character file") << half << 1 + 256 * 64 << true;
        // The failure comes only after all 512 characters' lines have been read, and the set is
        // accepted.
        QTest::newRow("none before the set is complete") << full << lastLine + 1 << false;
        QTest::newRow("none, 256 characters") << half << 0 << false;
    }
    void failedReadRefusesTheSet()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, failingRead);
        QFETCH(bool, refused);
        FailingReader in(bytes, failingRead);
        const std::optional<CharSet> cs = McmFile::read(&in);
        // A refused read gives an empty optional.
        QCOMPARE(!cs, refused);
        // The reader stops at the failing read.
        if (refused)
            QCOMPARE(in.reads, failingRead);
        if (cs)
            QVERIFY(*cs == readBytes(bytes));
    }

    void emptyFileReadsAllBlack()
    {
        // With no text, all 512 characters come out black.
        const CharSet cs = readBytes(QByteArray());
        for (int id = 0; id < 512; ++id)
            QVERIFY(allZero(cs, id));
    }

    // A line beyond the limit is read in pieces of 1023 bytes, each taking a
    // line of its character; the following characters start one line early.
    void overlongLineIsReadInPieces()
    {
        const CharSet full = pattern();
        QList<QByteArray> lines = strippedLines(writeBytes(full));
        // A '1' at every third position makes each eight-digit group different, so bytes taken
        // from the wrong offset would show.
        QByteArray longLine(1030, '0');
        for (int i = 0; i < longLine.size(); i += 3)
            longLine[i] = '1';
        // The 1030-digit line replaces the first line of character 3. It is split into pieces of
        // 1023 and 7, which take two line slots.
        lines[1 + 3 * 64] = longLine;
        const CharSet cs = readBytes(lines.join('\n'));

        QCOMPARE(cs.byte(2, 53), full.byte(2, 53));
        for (int i = 0; i < 54; ++i)
            QCOMPARE(cs.byte(3, i), longLine.mid(i * 8, 8).toInt(nullptr, 2));
        // The extra slot pushes character 3's last line, 63, into the first line of character 4.
        // Each later line of character 4 moves down by one.
        QCOMPARE(cs.byte(4, 0), full.byte(3, 63));
        for (int i = 1; i < 54; ++i)
            QCOMPARE(cs.byte(4, i), full.byte(4, i - 1));
    }

    void hugeLineDoesNotOverrun()
    {
        // Two MiB of digits make about 2051 pieces of 1023 digits. That is roughly 33 characters'
        // worth of lines, so the last character gets none.
        QByteArray bytes = "MAX7456\n" + QByteArray(2 * 1024 * 1024, '1');
        const CharSet cs = readBytes(bytes);
        QCOMPARE(cs.byte(0, 0), 0xFF);
        QCOMPARE(cs.byte(0, 53), 0xFF);
        // Character 511 lies far past the pieces, so it stays black.
        QVERIFY(allZero(cs, 511));
    }

    void nonBinaryGroupsReadAsZero()
    {
        CharSet full = pattern();
        QList<QByteArray> lines = strippedLines(writeBytes(full));
        // A '2', an 'x' and hex letters each make their group read as 0. The next group is read
        // normally.
        lines[1 + 0] = "01201010";
        lines[1 + 1] = "0101010x";
        lines[1 + 2] = "ffffffff";
        // Seven digits shift the rest of the character's text by one.
        lines[1 + 64 + 0] = "1111111";
        lines[1 + 64 + 1] = "00000000";
        lines[1 + 64 + 2] = "11111111";
        const CharSet cs = readBytes(lines.join("\r\n"));
        QCOMPARE(cs.byte(0, 0), 0);
        QCOMPARE(cs.byte(0, 1), 0);
        QCOMPARE(cs.byte(0, 2), 0);
        QCOMPARE(cs.byte(0, 3), full.byte(0, 3));
        // The stream is "1111111" + "00000000" + "11111111" + ..., so byte 0 is "11111110" = 0xFE
        // and byte 1 is "0000000" + "1" = 0x01.
        QCOMPARE(cs.byte(1, 0), 0xFE);
        QCOMPARE(cs.byte(1, 1), 0x01);
        // Byte 2 is the last seven ones followed by the top bit of the original byte 3's line.
        QCOMPARE(cs.byte(1, 2), 0xFE | (full.byte(1, 3) >> 7));
        // The next character starts afresh.
        for (int i = 0; i < 54; ++i)
            QCOMPARE(cs.byte(2, i), full.byte(2, i));
    }
};

QTEST_MAIN(tst_McmFile)
#include "tst_mcmfile.moc"
