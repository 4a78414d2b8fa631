#include "client.h"
#include "link/frame_io.h"
#include "platform/clock.h"
#include "link/hall_link.h"
#include "link/proxy_link.h"
#include "platform/app.h"
#include "platform/tcp_client.h"
#include "window/main_form.h"

void MainForm::Winsock1_DataArrival()
{
    const QByteArray data = Winsock1->GetData();
    General::StoreArrival(client_, std::span(reinterpret_cast<const std::uint8_t *>(data.constData()),
                                             std::size_t(data.size())));
}

void MainForm::Winsock1_Close()
{
    Winsock1->Close();
}

namespace {

// Every frame of the receive ring that these bytes, written from `from`
// on, made whole came off the socket now. Frames start at multiples of the
// frame size, as the ring is filled and emptied a frame at a time.
void StampWholeFrames(Client &c, int from, int count)
{
    LinkState &l = c.link;
    const double now = c.clock.SecondsSinceMidnight();
    const std::size_t places = l.arrivedAt.size();
    std::size_t slot = std::size_t(from / wire::FRAME_SIZE) % places;
    int filled = from % wire::FRAME_SIZE;
    while (filled + count >= wire::FRAME_SIZE) {
        l.arrivedAt[slot] = now;
        count -= wire::FRAME_SIZE - filled;
        filled = 0;
        slot = (slot + 1) % places;
    }
}

} // namespace

void General::StoreArrival(Client &c, std::span<const std::uint8_t> bytes)
{
    LinkState &l = c.link;

    // Game frames go to the receive ring, proxy replies to the reply ring.
    // A ring that would fill up ends the program: nothing is dropped or
    // written over.
    wire::ByteRing &ring = l.linkReady ? l.recvRing : l.proxyReply;
    const int before = ring.write;
    if (!ring.AppendUntilFull(bytes)) {
        Operate::EndInHall(c);
        return;
    }
    if (l.linkReady)
        StampWholeFrames(c, before, int(bytes.size()));
    // The receive step runs two ticks after the timer starts and then
    // every tick while frames wait. Restarting a running timer on every
    // arrival would put that step off for as long as bytes keep coming, so
    // a steady stream would fill the ring without a frame ever handled.
    if (l.linkReady) {
        if (!l.recvTimer.on)
            l.recvTimer.Start();
    } else {
        Mod_Proxy::OnProxyReply(c);
    }
}
