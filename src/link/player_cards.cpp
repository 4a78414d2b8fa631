/*
 * Puts a player's decoded record on the table and reads the table's rules from the profile frame
 * still held in link.Msg. A profile must be decoded into link.users before its card is drawn; a
 * waiting player's card is drawn first and hidden afterwards. The rules step stores one multiplier
 * per position in link.wealthMultiples, from which the displayed factor is worked out. Voices are
 * dealt once the seating is complete, since they depend on the sex in all four records.
 */
#include "link/player_cards.h"

#include "client.h"
#include "window/text_fit.h"
#include "link/byte_io.h"
#include "results/hero_board.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/picture_ids.h"
#include "table/random.h"
#include "table/resource_pictures.h"
#include "table/seat.h"
#include "table/text_helpers.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/main_form.h"

#include <limits>

namespace DG = DesignGeometry;

namespace General {
namespace {

constexpr int kWealthAt = 234;
constexpr int kDiceRuleAt = 238;

// Voice codes by slot; the male table has one slot fewer.
const char *const kFemaleCodes[6] = {"10", "20", "30", "10", "20", "30"};
// Codes repeat across slots, so two players in different slots can still share one: slots 0, 3 and
// 4 all give "10".
const char *const kMaleCodes[5] = {"10", "30", "30", "10", "10"};

// Slot j, or the first free one when j is taken (j itself when none is).
int TakeSlot(bool *taken, int count, int j)
{
    if (taken[j]) {
        for (int k = 0; k < count; ++k)
            if (!taken[k]) {
                j = k;
                break;
            }
    }
    taken[j] = true;
    return j;
}

} // namespace

int PortraitNumber(QStringView face)
{
    // A character that is no digit counts as 0, so "mx" yields -1 and falls back below.
    auto digit = [&](qsizetype i) { return face[i].isDigit() ? face[i].digitValue() : 0; };
    int n = -1;
    if (face.size() == 2)
        n = digit(1) - 1;
    else if (face.size() == 3)
        n = 10 * digit(1) + digit(2) - 1;
    // The range check comes before the set offset, so a bad number stays within its own set: "w10"
    // gives 9 and then 19, while "w11" gives 10, is reset to 0 and ends as 10.
    if (n < 0 || n >= 10)
        n = 0;
    if (!face.isEmpty() && face[0] == u'w')
        n += 10;
    return n;
}

void ShowPlayerCard(Client &c, int p)
{
    if (p < 0 || p > 3)
        return;
    MainForm &f = *c.form;
    const auto i = std::size_t(p);
    const UserRecord &u = c.link.users[i];
    const int n = PortraitNumber(u.Face);
    Image_Resource::LoadResPicture(Image_Resource::PicId(c.pics.avatarPicIds, n), "GIF", f.Tou[i]);
    f.Nid[i]->setText(QStringLiteral("[") + u.NameTag + QStringLiteral("] ") + u.NickName);
    f.Cash[i]->setText(AmountText(u.Gold) + QStringLiteral("金币"));
    f.Level[i]->setText(u.LevelTitle);
    // Brings back captions that an earlier KeepCardOutOfSight hid; setting their text alone would
    // leave them hidden.
    for (QWidget *caption : {static_cast<QWidget *>(f.Nid[i]), static_cast<QWidget *>(f.Cash[i]),
                             static_cast<QWidget *>(f.Level[i])})
        caption->show();
    Forms::ScoreForm(c).ID[i]->setText(u.NickName);
    Hero &hero = Forms::HeroForm(c);
    hero.ID[i]->setText(u.NickName);
    Image_Resource::LoadResPicture(Image_Resource::PicId(c.pics.avatarPicIds, n), "GIF", hero.Tou[i]);
    c.results.playerFaces[i].PicIndex = QString::number(n);
    c.results.playerFaces[i].name = u.NickName;
}

void KeepCardOutOfSight(Client &c, int p)
{
    // Position 0 is refused as well, so the player's own card stays in sight.
    if (p < 1 || p > 3)
        return;
    MainForm &f = *c.form;
    const auto i = std::size_t(p);
    // The picture is dropped, not hidden, so the portrait returns only when it is loaded again, as
    // ShowPlayerCard does.
    Image_Resource::ClearPicture(f.Tou[i]);
    f.Nid[i]->hide();
    f.Cash[i]->hide();
    f.Level[i]->hide();
}

std::int32_t WealthMultiplierAt(Client &c, std::size_t at)
{
    // A read that yields no value counts as 0, the same as the rule being off.
    const std::uint32_t v = bytes::Reader(c.link.Msg).U32LE(at).value_or(0);
    return v > std::uint32_t(std::numeric_limits<std::int32_t>::max()) ? 0 : std::int32_t(v);
}

std::int32_t WealthMultiplierOf(Client &c)
{
    return WealthMultiplierAt(c, kWealthAt);
}

void ShowTableRules(Client &c, int p)
{
    if (p < 0 || p > 3)
        return;
    MainForm &f = *c.form;
    LinkState &l = c.link;
    l.isWealthMutiple = WealthMultiplierOf(c);
    f.lbfont[0]->setVisible(l.Msg[kDiceRuleAt] != 0);
    if (l.isWealthMutiple != 0) {
        f.lbfont[1]->show();
        f.lbfont[2]->show();
        l.wealthMultiples[std::size_t(p)] = l.isWealthMutiple;
        ShowWealthFactor(c);
    } else {
        f.lbwealth->hide();
        f.Imgwealth->hide();
    }
}

void ShowWealthFactor(Client &c)
{
    MainForm &f = *c.form;
    const double sx = c.window.sx;
    const double sy = c.window.sy;
    // Positions holding 0 do not count: 0, 200, 50 and 0 give 50.
    const std::int32_t factor = MinPositive(c.link.wealthMultiples);
    f.lbwealth->setText(QString::number(factor));
    // From 100 on the number has three digits and takes the smaller font and its own position.
    const bool wide = factor >= 100;
    ControlSetup::SetFontSize(f.lbwealth, wide ? 13 : 18);
    if (c.window.SmallScreen())
        DG::Move(f.lbwealth, (wide ? 72 : 74) * sx, (wide ? 355 : 351) * sy);
    else
        DG::Move(f.lbwealth, (wide ? 58 : 62) * sx, (wide ? 284 : 282) * sy);
    TextFit::FitOnPlaque(f.lbwealth, f.Imgwealth, wide ? 13 : 18);
    f.Imgwealth->show();
    f.lbwealth->show();
}

void AssignVoices(Client &c)
{
    LinkState &l = c.link;
    // Each seating starts with all slots free; four players cannot exhaust five or six slots, so
    // the search finds a free one.
    l.maleVoiceTaken.fill(false);
    l.femaleVoiceTaken.fill(false);
    std::mt19937 rng = ClockSeededRandom(c);
    for (std::size_t q = 0; q < 4; ++q) {
        UserRecord &u = l.users[q];
        if (u.Sex == 0) {
            const int j = TakeSlot(l.femaleVoiceTaken.data(), 6, RandomBelow(rng, 6));
            u.VoiceSet = QStringLiteral("00");
            u.VoiceCode = QString::fromLatin1(kFemaleCodes[j]);
        } else if (u.Sex == 1) {
            const int j = TakeSlot(l.maleVoiceTaken.data(), 5, RandomBelow(rng, 5));
            u.VoiceSet = QStringLiteral("00");
            u.VoiceCode = QString::fromLatin1(kMaleCodes[j]);
        }
        l.ownVoiceCodes[q] = u.VoiceCode;
        // Any sex other than 0 gets kind 3, while a value that is neither 0 nor 1 also keeps its
        // previous voice code.
        u.VoiceKind = u.Sex == 0 ? 2 : 3;
    }
}

} // namespace General
