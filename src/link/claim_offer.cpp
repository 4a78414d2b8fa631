/*
 * Turns an offer for the own seat into lit buttons, stored offer state and a running countdown; a
 * frame for another seat changes nothing. The low byte of value[0] is the mask, and kButtonOfBit
 * maps its bits to buttons.
 */
#include "client.h"
#include "link/command_handlers.h"
#include "link/commands.h"
#include "platform/clock.h"
#include "table/claims.h"
#include "table/countdown_clock.h"
#include "table/tiles.h"
#include "table/resource_pictures.h"
#include "window/main_form.h"
#include "window/stacking.h"

namespace General {

namespace {
// The claim button that each bit of an offer lights; -1 none.
constexpr int kButtonOfBit[8] = {4, -1, 0, 1, 2, 2, 2, 3};
} // namespace

void OnClaimOffer(Client &c)
{
    TableState &t = c.table;
    MainForm &f = *c.form;
    if ((c.link.info.Seat & 15) != t.custom[POS_SELF].Seat)
        return;
    t.claimAnswered = false;
    t.turnState = TURN_WAITING;
    const int m = c.link.info.value[0] & 255;
    t.ownOfferMask = m;
    t.operationState.fill(0);
    // Mask 137 (128 + 8 + 1) lights buttons 4, 1 and 3; bits 4 to 6 share button 2.
    for (int bit = 0; bit < 8; ++bit) {
        const int button = kButtonOfBit[bit];
        if (!(m & (1 << bit)) || button < 0)
            continue;
        PictureImage *b = f.Operation[std::size_t(button)];
        b->setEnabled(true);
        Image_Resource::LoadResPicture(c.pics.claimButtonPicIds[std::size_t(3 * button + 1)], "GIF", b);
        t.operationState[std::size_t(button)] = 2;
        // Without one of these bits, offerMask keeps its earlier value.
        if (bit >= 4 && bit <= 6)
            t.offerMask = c.link.info.value[0];
    }
    // The chow is never offered on screen.
    f.Operation[0]->hide();
    // These show whether offered or not; operationState 2 marks the offered ones.
    for (std::size_t i = 1; i < f.Operation.size(); ++i) {
        f.Operation[i]->show();
        Stacking::BringToFront(f.Operation[i]);
    }
    // True for hand counts such as 14, 11 or 8.
    if ((t.custom[POS_SELF].HandCount - 2) % 3 == 0)
        t.offerPending = true;

    int seconds = c.link.Msg[100];
    if (seconds < 2)
        seconds = 8;
    StartQuestionClock(c, seconds, 0xFF00);
    c.link.turnTimer.Start();
}

} // namespace General
