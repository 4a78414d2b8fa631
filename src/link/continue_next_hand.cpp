#include "client.h"
#include "link/command_handlers.h"
#include "link/frame.h"
#include "link/hand_start.h"
#include "window/main_form.h"

namespace General {
namespace {
constexpr int kSeatingSettled = 2;
}

void OnContinue(Client &c)
{
    LinkState &l = c.link;
    if (l.info.value[3] != kSeatingSettled)
        return;
    const int dealer = l.info.Seat & 15;
    c.form->Zhuang->setText(DealerWind(dealer));
    for (SeatRecord &seat : c.table.custom) {
        if (seat.Seat == dealer) {
            seat.IsDealer = true;
            break;
        }
    }
    // Kept as the four bytes the server sent, and sent back the same way.
    std::copy_n(l.Msg.begin() + wire::FrameAt::Ticket, 4, l.reconnectTicket.begin());
    l.readyCountdownPending = -1;
}

} // namespace General
