#ifndef FIFOPARTNER_H
#define FIFOPARTNER_H

// The other end of a FIFO for tests that must not wait on one: should the
// code under test block in opening it, the partner frees it after a grace
// period and the test learns that it had to.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A thread that, after a grace period, opens a FIFO from the other end, so
// that a load or save blocked on it comes free instead of hanging the test,
// and tells whether it had to. A writer opens and closes at once (a waiting
// reader sees the end); a reader takes whatever is written until the end.
class FifoPartner
{
public:
    FifoPartner(const QString &path, int openFlags, int graceMs)
        : name(QFile::encodeName(path))
    {
        struct stat info;
        if (stat(name.constData(), &info) != 0 || !S_ISFIFO(info.st_mode))
            return;
        thread = std::thread([this, openFlags, graceMs] {
            for (int waited = 0; waited < graceMs && !done; waited += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            while (!done) {
                // A writer's open fails until a reader waits on the FIFO.
                const int fd = ::open(name.constData(), openFlags | O_NONBLOCK);
                if (fd >= 0) {
                    needed = true;
                    char buffer[65536];
                    while (openFlags == O_RDONLY && !done)
                        if (::read(fd, buffer, sizeof buffer) <= 0)
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~FifoPartner()
    {
        done = true;
        if (thread.joinable())
            thread.join();
    }
    std::atomic<bool> needed{false};

private:
    QByteArray name;
    std::atomic<bool> done{false};
    std::thread thread;
};

// Frees a load that waits for a writer, after five seconds.
struct FifoUnblocker : FifoPartner
{
    explicit FifoUnblocker(const QString &path) : FifoPartner(path, O_WRONLY, 5000) {}
};

// Frees a save that waits for a reader, after a second and a half.
struct FifoDrainer : FifoPartner
{
    explicit FifoDrainer(const QString &path) : FifoPartner(path, O_RDONLY, 1500) {}
};

#endif // FIFOPARTNER_H
