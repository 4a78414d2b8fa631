#include "window/popup_clearance.h"

#include "client.h"
#include "results/hero_board.h"
#include "results/score_window.h"
#include "results/treasure_boxes.h"
#include "table/claims.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/popup_place.h"
#include "window/popup_scale.h"
#include "window/popup_stack.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace PopupClearance {

namespace {

using PopupPlace::OuterPx;
using PopupPlace::OwnHandTopPx;

constexpr const char *kOpened = "openedByPlayer";
// Set while a pop-up is open at the place it was given; its hiding clears
// it, so that the next opening places it afresh.
constexpr const char *kPlaced = "popupPlaced";
// Set while a pop-up is put aside for a while: it keeps its place.
constexpr const char *kAside = "popupAside";
// Pixels kept between a pop-up that stands aside and what it stands from.
constexpr int kGap = 2;
// Each step a board that fits nowhere clear takes off its height.
constexpr double kShortenStep = 0.9;

QRect OnScreenPx(const QWidget *w)
{
    return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

// Where a pop-up may lie: the table, as far as the screen shows it.
QRect TableArea(const Client &c)
{
    return OnScreenPx(c.form->Pic1) & c.form->screen()->geometry();
}

// What is reserved, `inHand` as in a hand whether or not one is played.
std::vector<QRect> ReservedAs(const Client &c, bool inHand)
{
    const MainForm &f = *c.form;
    const QRect table = OnScreenPx(f.Pic1);
    // The own hand, from the top of a chosen tile down, the table's width.
    const int handTop = table.top() + int(std::ceil(OwnHandTopPx(c)));
    std::vector<QRect> reserved{QRect(QPoint(table.left(), handTop), table.bottomRight())};
    const auto add = [&reserved](const QWidget *w, bool always) {
        if (always || !w->isHidden())
            reserved.push_back(OnScreenPx(w));
    };
    for (const QWidget *b : f.Operation)
        add(b, inHand && b != f.Operation[0]);  // the chow button never shows
    for (const QWidget *b : f.imgChuZheng)
        add(b, inHand);
    // The clock and the wild tile at every moment: a pop-up opened while
    // they are away (the treasure boxes' seconds) would stand over the
    // sheet's countdown and the next hand's clock once they come.
    add(f.Time_Img, true);
    add(f.Number, true);
    reserved.push_back(OnScreenPx(f.LaiZi));
    // The kong choices' whole column: any hand can come to five choices
    // (the wild tile, a red dragon, three of the flipped tile and two fours
    // take thirteen tiles), and a board opened before its draws stays open
    // over them.
    if (inHand) {
        QRectF column;
        for (std::size_t i = 0; i < f.Gang.size(); ++i)
            column |= Operate::KongChoicePlace(c, i);
        const QWidget *area = f.Gang[0]->parentWidget();
        const QRect px = DesignGeometry::ToPixels(column, DesignGeometry::Unit(area));
        reserved.emplace_back(area->mapToGlobal(px.topLeft()), px.size());
    }
    for (const QWidget *b : f.Gang)
        add(b, false);
    for (const QWidget *b : f.Chi)
        add(b, false);
    // The treasure boxes for their seconds, and the tally after them.
    if (const QRect boxes = Mod_Prop::BoxPhasePlace(c); !boxes.isEmpty())
        reserved.push_back(boxes);
    return reserved;
}

// The score and hero boards go as the next hand starts: opened between
// hands, they need keep clear only of what shows, and the sheet keeps its
// height.
bool ClosesWithTheHand(const Client &c, const QWidget *w)
{
    return w && (w == c.results.scoreForm.data() || w == c.results.heroForm.data());
}

// The pop-ups the player opened that are on show, but `except`.
std::vector<QWidget *> OpenPopups(const Client &c, const QWidget *except)
{
    std::vector<QWidget *> open;
    for (QObject *child : c.form->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && w != except && w->isWindow() && w->isVisible() && w->property(kOpened).toBool())
            open.push_back(w);
    }
    return open;
}

bool Clear(const QRect &r, const std::vector<QRect> &obstacles)
{
    return std::none_of(obstacles.begin(), obstacles.end(), [&r](const QRect &o) { return r.intersects(o); });
}

// The top-left corner nearest to `wanted` at which a box of `size` lies
// inside `area` and clear of every obstacle: each edge either where it was
// wanted, at the area's edge, or just beside an obstacle.
std::optional<QPoint> ClearSpot(const QRect &area, QSize size, QPoint wanted, const std::vector<QRect> &obstacles)
{
    std::vector<int> xs{wanted.x(), area.left(), area.right() + 1 - size.width()};
    std::vector<int> ys{wanted.y(), area.top(), area.bottom() + 1 - size.height()};
    for (const QRect &o : obstacles) {
        xs.push_back(o.left() - kGap - 1 - size.width());
        xs.push_back(o.right() + kGap + 1);
        ys.push_back(o.top() - kGap - 1 - size.height());
        ys.push_back(o.bottom() + kGap + 1);
    }
    std::optional<QPoint> best;
    qint64 bestDistance = 0;
    for (int x : xs)
        for (int y : ys) {
            const QRect r(QPoint(x, y), size);
            if (!area.contains(r) || !Clear(r, obstacles))
                continue;
            const qint64 dx = x - wanted.x(), dy = y - wanted.y();
            const qint64 distance = dx * dx + dy * dy;
            if (!best || distance < bestDistance) {
                best = QPoint(x, y);
                bestDistance = distance;
            }
        }
    return best;
}

// The top players' portraits and the names, coins and titles under them,
// on the screen.
QRect TopSeats(const Client &c)
{
    const MainForm &f = *c.form;
    QRect seats;
    for (std::size_t k = 1; k < 4; ++k)
        for (const QWidget *w : {static_cast<const QWidget *>(f.Tou[k]), static_cast<const QWidget *>(f.Nid[k]),
                                 static_cast<const QWidget *>(f.Cash[k]), static_cast<const QWidget *>(f.Level[k])})
            if (w->isVisible())
                seats |= OnScreenPx(w);
    return seats;
}

// A pop-up whose top edge would run across the top players' portraits and
// labels (a sheet lifted above the claim buttons) rises to cover them
// whole, where that keeps it clear: cut in half, a title reads as another.
QPoint NotAcrossTopSeats(const Client &c, const QRect &area, QPoint spot, QSize size,
                         const std::vector<QRect> &obstacles)
{
    const QRect seats = TopSeats(c);
    const QRect at(spot, size);
    if (seats.isEmpty() || !at.intersects(seats) || at.top() <= seats.top())
        return spot;
    const QRect risen(QPoint(spot.x(), std::min(area.top(), seats.top())), size);
    return area.contains(risen) && Clear(risen, obstacles) ? risen.topLeft() : spot;
}

// The place of its own of a pop-up just shown at its whole size: the
// nearest to where it stands clear of what is reserved; for a board that
// finds none, the tallest shorter form that has one. One that has none
// either stays where it was put, inside the table, and the answer is false.
bool PlaceOwn(Client &c, QWidget *w)
{
    const QRect area = TableArea(c);
    const std::vector<QRect> reserved = ClosesWithTheHand(c, w) ? ReservedAs(c, c.table.inHand && !c.link.onlookerMode)
                                                                : Reserved(c);
    QRect now = OuterPx(w);
    std::optional<QPoint> spot = ClearSpot(area, now.size(), now.topLeft(), reserved);
    const int tall = w->height();
    for (int h = int(tall * kShortenStep); !spot && PopupScale::ShortenTo(w, h); h = int(h * kShortenStep)) {
        now = OuterPx(w);
        spot = ClearSpot(area, now.size(), now.topLeft(), reserved);
    }
    const bool clear = spot.has_value();
    if (spot) {
        spot = NotAcrossTopSeats(c, area, *spot, OuterPx(w).size(), reserved);
    } else {
        PopupScale::ShortenTo(w, tall);
        now = OuterPx(w);
        spot = QPoint(std::clamp(now.left(), area.left(), std::max(area.left(), area.right() + 1 - now.width())),
                      std::clamp(now.top(), area.top(), std::max(area.top(), area.bottom() + 1 - now.height())));
    }
    if (*spot != OuterPx(w).topLeft())
        w->move(*spot);
    return clear;
}

// Forgets a pop-up's place when it closes; brings the pop-up the player
// clicks into to the front.
class PopupWatch : public QObject {
public:
    static constexpr const char *kName = "popupWatch";
    explicit PopupWatch(QWidget *table) : QObject(table), table_(table)
    {
        setObjectName(QLatin1String(kName));
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // (A pop-up hidden while off the display is only being put there
        // where it was placed, and keeps its place.)
        if (event->type() == QEvent::Hide && watched->property(kOpened).toBool() &&
            !watched->property(kAside).toBool() &&
            !static_cast<QWidget *>(watched)->testAttribute(Qt::WA_DontShowOnScreen)) {
            watched->setProperty(kPlaced, QVariant());
        } else if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            QWidget *window = static_cast<QWidget *>(watched)->window();
            if (window != table_ && window->parentWidget() == table_ && window->property(kOpened).toBool()) {
                window->raise();
                PopupStack::RaiseAnswerWindows(table_);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *table_;
};

} // namespace

void Join(QWidget *w)
{
    if (w)
        w->setProperty(kOpened, true);
}

bool Joined(const QWidget *w)
{
    return w && w->property(kOpened).toBool();
}

std::vector<QRect> Reserved(const Client &c)
{
    // Watching, the player is offered nothing. Playing, a pop-up opened
    // between hands stays open into the next, whose controls come where
    // they came in this one.
    return ReservedAs(c, !c.link.onlookerMode);
}

void Open(Client &c, QWidget *w, void (*place)(Client &, QWidget *))
{
    if (!c.form || !w)
        return;
    Join(w);
    if (w->property(kPlaced).toBool()) {
        if (w->isHidden()) {
            // Put aside for the treasure boxes: it stays away while they
            // are up, and then comes back where and as it was.
            if (!Mod_Prop::BoxPhasePlace(c).isEmpty())
                return;
            w->setProperty(kAside, QVariant());
            w->show();
        }
        w->raise();
        // The windows that wait for an answer stay over it (on a display
        // without a window manager nothing else keeps them there).
        PopupStack::RaiseAnswerWindows(c.form.get());
        return;
    }
    PopupScale::ShowWhole(w);
    // Shown first: a window manager's frame counts only once it has one.
    w->show();
    w->raise();
    if (place)
        place(c, w);
    if (!PlaceOwn(c, w) && !Mod_Prop::BoxPhasePlace(c).isEmpty()) {
        // No room beside the boxes: over them it would take the player's
        // pick from him. It comes, at a place of its own, once they go.
        w->hide();
        Mod_Prop::HoldUntilBoxesGo(c, w);
        return;
    }
    w->setProperty(kPlaced, true);
    // The player card is no reason to stand elsewhere: the card goes.
    if (QWidget *card = c.form->information.data(); card && card != w && card->isVisible() &&
                                                     OuterPx(card).intersects(OuterPx(w)))
        card->hide();
}

void PutAside(QWidget *w)
{
    if (!w || w->isHidden())
        return;
    w->setProperty(kAside, true);
    w->hide();
}

void Forget(QWidget *w)
{
    if (!w)
        return;
    w->setProperty(kAside, QVariant());
    if (w->isHidden())
        w->setProperty(kPlaced, QVariant());
}

void KeepClear(Client &c, QWidget *w)
{
    if (!c.form || !w || !w->isVisible())
        return;
    const std::vector<QRect> reserved = Reserved(c);
    std::vector<QRect> all = reserved;
    // What stays on top of it whatever it is shown after: the card may not
    // lie under those.
    std::vector<QRect> above = reserved;
    for (const QWidget *o : OpenPopups(c, w)) {
        all.push_back(OuterPx(o));
        if (o->windowFlags().testFlag(Qt::WindowStaysOnTopHint) || PopupStack::IsAnswerWindow(o))
            above.push_back(OuterPx(o));
    }
    const QRect now = OuterPx(w);
    if (Clear(now, all))
        return;
    // It keeps its size: it moves beside what is open, or where it finds no
    // such place (a sheet over most of the table) over the boards, on top,
    // clear of the controls; where there is none of that either, it goes.
    const QRect area = TableArea(c);
    if (const std::optional<QPoint> spot = ClearSpot(area, now.size(), now.topLeft(), all)) {
        w->move(*spot);
        return;
    }
    if (const std::optional<QPoint> spot = ClearSpot(area, now.size(), now.topLeft(), above)) {
        w->move(*spot);
        w->raise();
        return;
    }
    w->hide();
}

std::optional<QPoint> ClearOfOpen(const Client &c, const QRect &wanted, const std::vector<QRect> &also)
{
    if (!c.form)
        return wanted.topLeft();
    std::vector<QRect> opened;
    for (const QWidget *o : OpenPopups(c, nullptr))
        opened.push_back(OuterPx(o));
    if (Clear(wanted, opened))
        return wanted.topLeft();
    std::vector<QRect> all = Reserved(c);
    all.insert(all.end(), opened.begin(), opened.end());
    all.insert(all.end(), also.begin(), also.end());
    const QRect area = OnScreenPx(c.form.get()) & c.form->screen()->geometry();
    return ClearSpot(area, wanted.size(), wanted.topLeft(), all);
}

std::optional<QPoint> ClearOfControls(const Client &c, const QRect &wanted)
{
    if (!c.form)
        return wanted.topLeft();
    const std::vector<QRect> reserved = ReservedAs(c, true);
    if (Clear(wanted, reserved))
        return wanted.topLeft();
    return ClearSpot(TableArea(c), wanted.size(), wanted.topLeft(), reserved);
}

void Watch(Client &, MainForm &f)
{
    new PopupWatch(&f);
}

} // namespace PopupClearance
