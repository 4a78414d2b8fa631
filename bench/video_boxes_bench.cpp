// A frame through a video box: the stored JPEG decoded into the box's
// viewer and painted, as the box repaint and every shown frame do it; and
// the same for a big seat video window.
#include "test_client.h"
#include "video/seat_video_window.h"
#include "video/video_boxes.h"
#include "window/main_form.h"
#include "platform/video_viewer.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <memory>

namespace {

QByteArray CameraFrame(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    for (int x = 0; x < size.width(); x += 20)
        p.fillRect(x, 0, 20, size.height(), QColor::fromHsv((x * 3) % 360, 200, 220));
    p.end();
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    img.save(&out, "JPEG", 80);
    return out.data();
}

std::unique_ptr<TestClient> Table()
{
    auto t = std::make_unique<TestClient>();
    t->app.screen = {1024, 768};
    t->c().form->Form_Load(QStringLiteral("player1$secret$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$"));
    return t;
}

void BoxFrame(benchmark::State &state)
{
    auto t = Table();
    Client &c = t->c();
    c.video.lastVideoFrame[1] = CameraFrame({160, 120});
    VideoBoxes::RevealBox(c, 1);
    platform::VideoViewer *view = c.form->vshow[1];
    QPixmap target(view->size());
    for (auto _ : state) {
        c.form->Timer_Vshow_Timer(1);
        view->render(&target);
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BoxFrame);

void BigSeatWindowFrame(benchmark::State &state)
{
    auto t = Table();
    Client &c = t->c();
    const QByteArray frame = CameraFrame({320, 240});
    SeatVideoWindow &w = VideoBoxes::SeatWindow(c, 2);
    w.ImgCmd_Click(1);  // big
    w.show();
    QPixmap target(w.vshow->size());
    for (auto _ : state) {
        VideoBoxes::ShowInSeatWindow(c, 2, frame);
        w.vshow->render(&target);
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BigSeatWindowFrame);

} // namespace
