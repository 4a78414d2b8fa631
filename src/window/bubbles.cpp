#include "window/bubbles.h"

#include "client.h"
#include "window/main_form.h"

namespace Mod_SpeakBox {

// A claim's bubble and word go away two seconds after the claim.
void HideClaimBubble(Client &c)
{
    MainForm &f = *c.form;
    const int seat = c.window.bubbleSeat;
    if (seat >= 0 && seat < int(f.Speak.size()))
        f.Speak[std::size_t(seat)]->hide();
    f.Words->hide();
}

} // namespace Mod_SpeakBox
