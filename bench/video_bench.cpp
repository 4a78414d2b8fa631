// The video paths that run per frame: a captured picture to JPEG bytes,
// the relay codec both ways, and a viewer taking a frame.
#include "platform/relay_protocol.h"
#include "platform/test_pattern.h"
#include "platform/video_capture.h"
#include "platform/video_viewer.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray SampleFrame()
{
    return platform::VideoCapture::EncodeFrame(TestPattern::Picture(QStringLiteral("BENCH"), 3), {160, 120});
}

void EncodeCapturedFrame(benchmark::State &state)
{
    const QImage picture = TestPattern::Picture(QStringLiteral("BENCH"), 3);
    for (auto _ : state) {
        QByteArray frame = platform::VideoCapture::EncodeFrame(picture, {160, 120});
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(EncodeCapturedFrame);

// What the relay does with each frame: take it off the stream and put it
// into the message for the peer.
void ForwardFrameMessage(benchmark::State &state)
{
    const QByteArray wire = RelayWire::Encode({RelayWire::Kind::SendFrame, 2, 0, SampleFrame()});
    RelayWire::Decoder d;
    for (auto _ : state) {
        d.Feed(wire);
        RelayWire::Decoder::Result r = d.Next();
        QByteArray out = RelayWire::Encode({RelayWire::Kind::Frame, 1, 0, r.message->body});
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * wire.size());
}
BENCHMARK(ForwardFrameMessage);

void ViewerShowsFrame(benchmark::State &state)
{
    platform::VideoViewer viewer(nullptr);
    viewer.resize(116, 95);
    const QByteArray frame = SampleFrame();
    for (auto _ : state) {
        viewer.ShowFrame(frame);
        benchmark::DoNotOptimize(viewer.Picture());
    }
}
BENCHMARK(ViewerShowsFrame);

} // namespace
