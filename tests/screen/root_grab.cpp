// Reads the root window from the X server, as another program on the same
// display sees it, and writes it as PNG. The client under test never takes
// part: what this writes is what the display shows, not what the client's
// widgets believe they painted.
//
//   root_grab OUT.png            one picture ("-" writes it to stdout)
//   root_grab --every MS DIR     a picture every MS milliseconds into DIR,
//                                named by the wall-clock milliseconds it
//                                was taken at, until stdin closes
//   root_grab --changes MS DIR   the same, but a picture that shows what the
//                                one before showed is not written again, and
//                                the writing runs beside the reading: a
//                                loaded machine's slow PNG encoding does not
//                                stretch the MS between two looks, so a
//                                picture that stood for a few tens of
//                                milliseconds is caught
#include <QDateTime>
#include <QFile>
#include <QImage>

#include <xcb/xcb.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace {

struct Display {
    xcb_connection_t *conn = nullptr;
    xcb_screen_t *screen = nullptr;
    ~Display()
    {
        if (conn)
            xcb_disconnect(conn);
    }
};

bool Open(Display &d)
{
    int which = 0;
    d.conn = xcb_connect(nullptr, &which);
    if (!d.conn || xcb_connection_has_error(d.conn))
        return false;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d.conn));
    for (int i = 0; i < which && it.rem; ++i)
        xcb_screen_next(&it);
    d.screen = it.rem ? it.data : nullptr;
    return d.screen != nullptr;
}

// The root window's pixels; a null image when the server refuses or the
// reply does not hold a whole 32-bit picture.
QImage GrabRoot(const Display &d)
{
    const int w = d.screen->width_in_pixels, h = d.screen->height_in_pixels;
    xcb_generic_error_t *err = nullptr;
    xcb_get_image_reply_t *reply = xcb_get_image_reply(
        d.conn, xcb_get_image(d.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, d.screen->root, 0, 0, w, h, ~0u), &err);
    if (!reply) {
        std::free(err);
        return {};
    }
    QImage out;
    const int length = xcb_get_image_data_length(reply);
    if (reply->depth >= 24 && length >= w * h * 4) {
        QImage view(xcb_get_image_data(reply), w, h, w * 4, QImage::Format_RGB32);
        out = view.copy();
    }
    std::free(reply);
    return out;
}

bool StdinOpen()
{
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0)
        return true;
    char buf[64];
    return read(STDIN_FILENO, buf, sizeof buf) > 0;
}

// Writes the pictures handed to it, oldest first, on a thread of its own.
class Writer {
public:
    explicit Writer(QString dir) : dir_(std::move(dir)), thread_([this] { Run(); }) {}
    ~Writer()
    {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void Add(qint64 at, QImage shot)
    {
        {
            const std::lock_guard lock(mutex_);
            queue_.emplace_back(at, std::move(shot));
        }
        wake_.notify_one();
    }

private:
    void Run()
    {
        for (;;) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return done_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            auto [at, shot] = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            // Written under another name and renamed: a reader never meets
            // half a picture.
            const QString path = QStringLiteral("%1/%2.png").arg(dir_).arg(at);
            if (shot.save(path + QStringLiteral(".part"), "PNG", 100))
                std::rename(qPrintable(path + QStringLiteral(".part")), qPrintable(path));
        }
    }

    QString dir_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<qint64, QImage>> queue_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace

int main(int argc, char **argv)
{
    Display d;
    if (!Open(d)) {
        std::fprintf(stderr, "root_grab: no X display\n");
        return 2;
    }
    if (argc == 2) {
        const QImage shot = GrabRoot(d);
        if (shot.isNull())
            return 1;
        if (std::strcmp(argv[1], "-") == 0) {
            QFile out;
            if (!out.open(stdout, QIODevice::WriteOnly))
                return 1;
            return shot.save(&out, "PNG", 80) ? 0 : 1;
        }
        return shot.save(QString::fromLocal8Bit(argv[1]), "PNG", 80) ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--every") == 0) {
        const int every = std::max(10, std::atoi(argv[2]));
        const QString dir = QString::fromLocal8Bit(argv[3]);
        while (StdinOpen()) {
            const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(every);
            const qint64 at = QDateTime::currentMSecsSinceEpoch();
            const QImage shot = GrabRoot(d);
            if (!shot.isNull())
                shot.save(QStringLiteral("%1/%2.png").arg(dir).arg(at), "PNG", 90);
            std::this_thread::sleep_until(next);
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--changes") == 0) {
        const int every = std::max(5, std::atoi(argv[2]));
        Writer writer(QString::fromLocal8Bit(argv[3]));
        QImage last;
        while (StdinOpen()) {
            const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(every);
            const qint64 at = QDateTime::currentMSecsSinceEpoch();
            QImage shot = GrabRoot(d);
            if (!shot.isNull() && shot != last) {
                last = shot;
                writer.Add(at, std::move(shot));
            }
            std::this_thread::sleep_until(next);
        }
        return 0;
    }
    std::fprintf(stderr, "usage: root_grab OUT.png | root_grab --every MS DIR | root_grab --changes MS DIR\n");
    return 2;
}
