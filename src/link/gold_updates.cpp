// Coins that change outside the settlement, and the frames that belong to
// the props plug-in.
#include "client.h"
#include "link/byte_io.h"
#include "link/command_handlers.h"
#include "link/frame_text.h"
#include "results/props_bridge.h"
#include "table/text_helpers.h"
#include "window/main_form.h"

namespace General {

namespace {

constexpr std::size_t kSignAt = 16;
constexpr std::size_t kMagnitudeAt = 17;
constexpr std::size_t kAccountAt = 25;
// The account's characters start at bytes 25 to 41.
constexpr std::size_t kAccountStarts = 17;

// The change a gold frame carries: sign byte 0 adds, any other subtracts.
// The magnitude is a full unsigned 64-bit number, converted once to the
// nearest double, so no part of it is lost to a narrower integer.
double GoldChange(const wire::Frame &msg)
{
    const bytes::Reader r(msg);
    const double magnitude = double(r.U64LE(kMagnitudeAt).value_or(0));
    return r.U8(kSignAt).value_or(0) == 0 ? magnitude : -magnitude;
}

// Adds the change to position p's coins, never going below 0, and shows
// the new balance.
void ApplyGold(Client &c, std::size_t p, double change)
{
    UserRecord &u = c.link.users[p];
    u.Gold += change;
    if (u.Gold < 0)
        u.Gold = 0;
    c.form->Cash[p]->setText(AmountText(u.Gold) + QStringLiteral("金币"));
}

} // namespace

void OnOwnGold(Client &c)
{
    ApplyGold(c, 0, GoldChange(c.link.Msg));
}

void OnPlayerGold(Client &c)
{
    const double change = GoldChange(c.link.Msg);
    const QString account = FieldText(c.link.Msg, kAccountAt, kAccountStarts);
    if (account.isEmpty())
        return;
    // Only the other players are searched; the own coins come by CMD_OWN_GOLD.
    for (std::size_t i = 1; i <= 3; ++i) {
        if (c.link.users[i].Account == account) {
            ApplyGold(c, i, change);
            return;
        }
    }
}

void OnPropFrame(Client &c)
{
    Mod_Prop::PassToPlugin(c);
}

void OnPropScore(Client &c)
{
    if (c.results.Prop_GameDllState <= 0)
        return;
    // The settlement now waits for the plug-in's scores.
    c.results.Prop_ScoreMsg = true;
    Mod_Prop::PassToPlugin(c);
}

} // namespace General
