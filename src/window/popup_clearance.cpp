#include "window/popup_clearance.h"

#include "client.h"
#include "window/main_form.h"
#include "window/popup_place.h"
#include "window/popup_scale.h"
#include "window/popup_stack.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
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
// Pixels kept between a pop-up that moves aside and what it moves from.
constexpr int kGap = 2;
// Each step a pop-up that fits nowhere takes off its size.
constexpr double kShrinkStep = 0.9;

QRect OnScreenPx(const QWidget *w)
{
    return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

// Where a pop-up may lie: the table, as far as the screen shows it.
QRect TableArea(const Client &c)
{
    return OnScreenPx(c.form->Pic1) & c.form->screen()->geometry();
}

// What the player acts on, on the screen: the own hand (from the top of a
// chosen tile down, the table's whole width); while he plays a hand the
// places of the claim buttons, the 出争 answers and the clock, on show or
// not, so that a pop-up opened in a hand stands where none of them comes
// and need not move or shrink as the turns bring them (a board the player
// was reading moved twice under his pointer); the kong and chow choices,
// and the clock between hands, while they are on show; and the wild tile
// while the hand names it (its place through the whole hand). A window that
// is not moved as the turns come keeps clear of all a hand brings
// (`asInHand`), between hands too.
std::vector<QRect> Controls(const Client &c, bool asInHand = false)
{
    const MainForm &f = *c.form;
    const QRect table = OnScreenPx(f.Pic1);
    const int handTop = table.top() + int(std::ceil(OwnHandTopPx(c)));
    std::vector<QRect> controls{QRect(QPoint(table.left(), handTop), table.bottomRight())};
    // Watching, the player is offered nothing.
    const bool inHand = asInHand || (c.table.inHand && !c.link.onlookerMode);
    const auto add = [&controls](const QWidget *w, bool always) {
        if (always || !w->isHidden())
            controls.push_back(OnScreenPx(w));
    };
    for (const QWidget *b : f.Operation)
        add(b, inHand && b != f.Operation[0]);  // the chow button never shows
    for (const QWidget *b : f.Gang)
        add(b, false);
    for (const QWidget *b : f.Chi)
        add(b, false);
    for (const QWidget *b : f.imgChuZheng)
        add(b, inHand);
    add(f.Time_Img, inHand);
    add(f.Number, inHand);
    // The wild tile while a hand names it: the player looks at it before
    // every claim and discard. Its place is kept from the hand's start, as
    // the claim buttons' are: a pop-up opened before it is named would
    // otherwise stand elsewhere than one opened after.
    if (inHand || !f.LZ_Image->isHidden())
        controls.push_back(OnScreenPx(f.LaiZi));
    return controls;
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
// whole, where that keeps it clear: cut in half, a title read as another.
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

// Shrinks a shown pop-up by a step about its own middle, so that it stays
// where it was and as clear as it was. Returns whether it could shrink.
bool ShrinkStep(QWidget *w)
{
    const QPoint middle = OuterPx(w).center();
    if (!PopupScale::ShrinkBy(w, kShrinkStep))
        return false;
    w->move(w->pos() + middle - OuterPx(w).center());
    return true;
}

// The last resort of a pop-up that may shorten and finds no spot clear of
// the controls even at its smallest readable size (the sheet of a played
// hand at 800x600 beside the claim buttons): shorter, its lists scrolling,
// step by step until a spot clear of them comes, down to a third of its
// height. Returns that spot, the pop-up shortened to fit it.
std::optional<QPoint> ShortenToFit(QWidget *w, const QRect &area, const std::vector<QRect> &controls)
{
    const int height = w->height();
    const int lowest = std::max(1, PopupScale::TallHeight(w) / 3);
    for (int h = int(height * kShrinkStep); h >= lowest; h = int(h * kShrinkStep)) {
        if (!PopupScale::ShortenTo(w, h))
            break;
        const QRect now = OuterPx(w);
        if (std::optional<QPoint> spot = ClearSpot(area, now.size(), now.topLeft(), controls))
            return spot;
    }
    PopupScale::ShortenTo(w, height);
    return std::nullopt;
}

// Places `w` (shown) clear of the controls and, when `besideOthers`, of
// the other open pop-ups. Where it fits nowhere so at its size it shrinks,
// step by step, and then the others do, until it fits; where not even that
// helps, it lies clear of the controls over another pop-up, which stays
// open under it; and where even at its smallest readable size no spot is
// clear of the controls, it takes a shorter form that fits (a board's lists
// scroll), never one over them. It is never put away, and never puts
// another pop-up away. The player card is no reason to stand elsewhere: a
// pop-up opens in its own place, and the card it would cover goes.
void PlaceClear(Client &c, QWidget *w, bool besideOthers = true)
{
    const QRect area = TableArea(c);
    const std::vector<QRect> controls = Controls(c);
    QWidget *card = c.form->information.data();
    if (card && (card == w || !card->isVisible()))
        card = nullptr;
    struct Before {
        QWidget *w;
        QRect outer;
        double part;
        int height;
    };
    std::vector<Before> before;
    for (;;) {
        std::vector<QRect> all = controls;
        const std::vector<QWidget *> others = besideOthers ? OpenPopups(c, w) : std::vector<QWidget *>{};
        for (const QWidget *o : others)
            all.push_back(OuterPx(o));
        const QRect now = OuterPx(w);
        std::optional<QPoint> spot = ClearSpot(area, now.size(), now.topLeft(), all);
        if (spot)
            spot = NotAcrossTopSeats(c, area, *spot, now.size(), all);
        if (!spot && ShrinkStep(w))
            continue;
        if (!spot) {
            bool madeRoom = false;
            // One that keeps its size (the plug-in's) does not make the
            // player's own pop-ups smaller for it either: it lies over them.
            for (QWidget *o : others)
                if (!PopupScale::SizeKept(w) && OuterPx(o).intersects(area)) {
                    // As it was before the first step, should the steps
                    // make no room after all.
                    if (std::none_of(before.begin(), before.end(), [o](const Before &b) { return b.w == o; }))
                        before.push_back({o, OuterPx(o), PopupScale::Shrunk(o), o->height()});
                    madeRoom = ShrinkStep(o) || madeRoom;
                }
            if (madeRoom)
                continue;
            // They lie one over the other all the same: the others keep
            // the size they had, readable as they were.
            for (const Before &b : before) {
                PopupScale::ShrinkTo(b.w, b.part);
                if (b.w->height() != b.height)
                    b.w->resize(b.w->width(), b.height);
                b.w->move(b.w->pos() + b.outer.topLeft() - OuterPx(b.w).topLeft());
            }
            spot = ClearSpot(area, now.size(), now.topLeft(), controls);
            if (spot)
                spot = NotAcrossTopSeats(c, area, *spot, now.size(), controls);
            else if ((spot = ShortenToFit(w, area, controls)))
                spot = NotAcrossTopSeats(c, area, *spot, OuterPx(w).size(), controls);
        }
        if (spot && *spot != OuterPx(w).topLeft())
            w->move(*spot);
        if (card && OuterPx(card).intersects(OuterPx(w)))
            card->hide();
        return;
    }
}

// A pop-up made smaller for room that has the room again (the other has
// closed, the controls have gone) takes its whole size back, where it
// stands if it can, else at the nearest clear place; without the room it
// stays as it is.
void GrowBack(Client &c, QWidget *w)
{
    if (PopupScale::IsWhole(w))
        return;
    std::vector<QRect> all = Controls(c);
    for (const QWidget *o : OpenPopups(c, w))
        all.push_back(OuterPx(o));
    // Looked for at its whole size before it changes, so that one without
    // the room is not made over for nothing.
    const QRect was = OuterPx(w);
    const QSize whole = PopupScale::WholeSize(w) + (was.size() - w->size());
    const std::optional<QPoint> spot = ClearSpot(TableArea(c), whole, was.topLeft(), all);
    if (!spot)
        return;
    PopupScale::ShrinkTo(w, 1.0);
    w->move(*spot);
}

// Every open pop-up that lies over a control moves clear, or shrinks; one
// made smaller grows back where the room has come back.
void Review(Client &c)
{
    if (!c.form)
        return;
    const std::vector<QRect> controls = Controls(c);
    for (QWidget *w : OpenPopups(c, nullptr)) {
        if (!Clear(OuterPx(w), controls))
            PlaceClear(c, w);
        else
            GrowBack(c, w);
    }
}

// A pop-up that closed leaves room: those made smaller for it grow back.
// None moves for its going otherwise.
void GrowBackAll(Client &c)
{
    if (!c.form)
        return;
    for (QWidget *w : OpenPopups(c, nullptr))
        GrowBack(c, w);
}

// Watches the controls' showing and hiding, and reviews the pop-ups once
// the handler that changed them is over; and the pop-ups' closing, after
// which those made smaller grow back.
class ControlWatch : public QObject {
public:
    static constexpr const char *kName = "popupControlWatch";
    ControlWatch(Client &c, QObject *parent) : QObject(parent), c_(c) { setObjectName(QLatin1String(kName)); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool popup = watched->property(kOpened).toBool();
        if (popup ? event->type() == QEvent::Hide : event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            bool &pending = popup ? growPending_ : pending_;
            if (!pending) {
                pending = true;
                QTimer::singleShot(0, this, [this, popup] {
                    (popup ? growPending_ : pending_) = false;
                    if (popup)
                        GrowBackAll(c_);
                    else
                        Review(c_);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Client &c_;
    bool pending_ = false;
    bool growPending_ = false;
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

namespace {

void Show(Client &c, QWidget *w, void (*place)(Client &, QWidget *), bool besideOthers)
{
    if (!c.form || !w)
        return;
    Join(w);
    // Asked for, it comes at its whole size wherever that fits.
    PopupScale::ShrinkTo(w, 1.0);
    // Shown first: a window manager's frame counts only once it has one.
    w->show();
    w->raise();
    if (place)
        place(c, w);
    PlaceClear(c, w, besideOthers);
    // It has no meta-object of its own: found by its name.
    if (auto *watch = dynamic_cast<ControlWatch *>(
            c.form->findChild<QObject *>(QLatin1String(ControlWatch::kName), Qt::FindDirectChildrenOnly))) {
        w->removeEventFilter(watch);
        w->installEventFilter(watch);
    }
}

} // namespace

void Open(Client &c, QWidget *w, void (*place)(Client &, QWidget *))
{
    Show(c, w, place, true);
}

void OpenOverOthers(Client &c, QWidget *w, void (*place)(Client &, QWidget *))
{
    Show(c, w, place, false);
}

void KeepClear(Client &c, QWidget *w)
{
    if (!c.form || !w || !w->isVisible())
        return;
    const std::vector<QRect> controls = Controls(c);
    std::vector<QRect> all = controls;
    // What stays on top of it whatever it is shown after: the card may not
    // lie under those.
    std::vector<QRect> above = controls;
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
    std::vector<QRect> all = Controls(c);
    all.insert(all.end(), opened.begin(), opened.end());
    all.insert(all.end(), also.begin(), also.end());
    const QRect area = OnScreenPx(c.form.get()) & c.form->screen()->geometry();
    return ClearSpot(area, wanted.size(), wanted.topLeft(), all);
}

std::optional<QPoint> ClearOfControls(const Client &c, const QRect &wanted)
{
    if (!c.form)
        return wanted.topLeft();
    const std::vector<QRect> controls = Controls(c, true);
    if (Clear(wanted, controls))
        return wanted.topLeft();
    return ClearSpot(TableArea(c), wanted.size(), wanted.topLeft(), controls);
}

void Watch(Client &c, MainForm &f)
{
    auto *watch = new ControlWatch(c, &f);
    for (QWidget *b : f.Operation)
        b->installEventFilter(watch);
    for (QWidget *b : f.imgChuZheng)
        b->installEventFilter(watch);
    for (QWidget *b : f.Gang)
        b->installEventFilter(watch);
    for (QWidget *b : f.Chi)
        b->installEventFilter(watch);
    f.Time_Img->installEventFilter(watch);
    f.LZ_Image->installEventFilter(watch);
}

} // namespace PopupClearance
