/*
 * Shows the table clock from the seconds kept in the link state and keeps an open player card off
 * it. StartQuestionClock resets the timing and then draws through ShowCountdown, as
 * ShowReadyCountdown does; that call raises the clock and ends in KeepClockClear. ShowSecond
 * changes only text and colour, so the clock must already be on show.
 */
#include "table/countdown_clock.h"

#include "client.h"
#include "platform/clock.h"
#include "window/colour_value.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/popup_place.h"
#include "window/stacking.h"

namespace DG = DesignGeometry;

namespace General {

void ShowCountdown(Client &c, int seconds, unsigned rgb)
{
    MainForm &f = *c.form;
    f.Number->setText(QString::number(seconds));
    ControlSetup::SetForeColour(f.Number, Colours::FromColourValue(std::int32_t(rgb)));
    f.Number->show();
    f.Time_Img->show();
    // Picture first, digits second: the other way round the picture would cover the digits.
    Stacking::BringToFront(f.Time_Img);
    Stacking::BringToFront(f.Number);
    KeepClockClear(c);
}

void ShowSecond(Client &c)
{
    MainForm &f = *c.form;
    const int n = c.link.countdown;
    f.Number->setText(QString::number(n));
    ControlSetup::SetForeColour(f.Number, n <= 5 ? QColor(255, 0, 0) : QColor(0, 255, 0));
}

void StartQuestionClock(Client &c, int seconds, unsigned rgb)
{
    LinkState &l = c.link;
    const double now = c.clock.SecondsSinceMidnight();
    // Counted from the moment the player can see the question, not from
    // when its frame came: whatever it waited behind the table's own
    // animations is no time the player had.
    l.questionSeconds = seconds;
    l.questionAskedAt = now;
    // Only the running count shrinks to 1 for a hidden table; questionSeconds keeps the full time.
    l.countdown = l.bossHidden ? 1 : seconds;
    l.turnStamp = now;
    l.turnTimer.ticks = 0;
    ShowCountdown(c, l.countdown, rgb);
}

void ShowReadyCountdown(Client &c)
{
    constexpr unsigned kRed = 0xFF, kGreen = 0xFF00;
    ShowCountdown(c, c.link.countdown, c.link.countdown <= 5 ? kRed : kGreen);
}

void KeepClockClear(Client &c)
{
    if (!PlayerCard::Shown(c))
        return;
    if (c.window.cardUnasked) {
        PlayerCard::Hide(c);
        return;
    }
    const MainForm &f = *c.form;
    const QWidget *clock = f.Time_Img;
    constexpr double kTw = DG::kTwipsPerPixel;
    constexpr double kGapTw = 4 * kTw;
    const QPoint at = clock->mapToGlobal(QPoint(0, 0));
    // Widget positions come in pixels while the card and window rectangles are in twips, so the
    // clock is scaled before they are compared.
    const QRectF clockTw(at.x() * kTw, at.y() * kTw, clock->width() * kTw, clock->height() * kTw);
    Information *card = c.form->information.data();
    const QRectF cardTw = PopupPlace::GeometryTw(card);
    if (!cardTw.intersects(clockTw))
        return;
    const double tableTop = f.WindowTw().top() + f.Pic1TopTw();
    const double tableBottom = tableTop + f.Pic1HeightTw();
    double left = cardTw.left();
    double top = clockTw.top() - kGapTw - cardTw.height();
    if (top < tableTop) {
        top = clockTw.bottom() + kGapTw;
        if (top + cardTw.height() > tableBottom) {
            // With no room above or below, the card keeps its height and goes to the right of the
            // clock.
            top = cardTw.top();
            left = clockTw.right() + kGapTw;
        }
    }
    PopupPlace::MoveTw(card, left, top);
}

} // namespace General
