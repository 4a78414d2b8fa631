// The speech bubbles: a bubble window cut to its picture's shape, and one
// whole fade of a shown bubble, tick by tick.
#include "table/resource_pictures.h"
#include "test_client.h"
#include "window/main_form.h"
#include "window/speak_box.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

void BubbleShapeFromPicture(benchmark::State &state)
{
    QImage picture;
    picture.loadFromData(*Image_Resource::LoadResData(Mod_SpeakBox::BubblePicture(3), u"GIF"));
    const QRgb key = picture.pixel(0, 0);
    for (auto _ : state) {
        QRegion region = Mod_SpeakBox::ShapeRegion(picture, key);
        benchmark::DoNotOptimize(region);
    }
}
BENCHMARK(BubbleShapeFromPicture);

// From a phrase to the bubble gone: 329 ticks of the fade.
void BubbleFadeThrough(benchmark::State &state)
{
    TestClient t;
    Client &c = t.c();
    Mod_SpeakBox::ShowPhraseBubble(c, 1, QStringLiteral("快一点出牌吧"));
    frmSpeakBox &box = *Mod_SpeakBox::FindSpeakBox(c, 1);
    for (auto _ : state) {
        box.showMe(1, QStringLiteral("快一点出牌吧"), 210, 8, 4, 2000);
        for (int i = 0; i < 329; ++i)
            box.tmrFadeIn_Timer();
    }
}
BENCHMARK(BubbleFadeThrough);

} // namespace
