// The pop-up windows over a hand in play, opened the way a player opens
// them: the real pointer of the X server (xdotool) clicks the table
// buttons and the phrase buttons and rests on the avatars. For each
// pop-up, read from the X server's screen by a separate program:
//
// - it lies wholly on the screen, and its window (frame included) covers
//   none of what the player acts on or watches to act: the own hand (a
//   chosen tile stands higher), the clock, the two message lines, the
//   phrase buttons 常用语一/二 and the claim buttons on show; those look on
//   the screen as they did before it opened;
// - it is on the screen as it draws itself (nothing cuts it), and every
//   control and every caption of it lies inside it;
// - on the small layout it is smaller than on the large one, by the
//   table's factor.
//
// While the phrase window is open the real pointer switches its list with
// 常用语二 and closes it.
//
// Then the whole family, three times: during the deal's offer, during the
// 出争 question (reached by playing the arranged hand with the real
// pointer: the kong, the pong, the win) and during the second hand's first
// offer, every pop-up a player opens from the table (聊天, 常用语一, 设置,
// 退出, 战绩, 历史, and the own player card by pointing) alone and every two
// of them at once, what of them is on the screen looked at (a look that
// finds none of its pop-ups there fails): the claim bar, the clock, the own
// hand and the 出争 buttons stay as the table draws them; each pop-up's controls show on the screen
// as the pop-up draws them (no other covers them); every text is narrower
// than its box and inside the screen; a background picture has its
// window's size. The own quick phrase's bubble, the table's own texts and
// the clock's place (clear of the compass and the ready marks) are checked
// on the way.
//
// After the checks the hand plays on by itself (the clock is run fast
// until the hand's scores arrive), and the horse notice and the
// settlement sheet are checked the same way when they show; then the
// seat shuffle's box (clear of the own name and coins) and the next
// hand's clock.
//
// Screenshots go into the folder named on the command line.
#include "game_server.h"
#include "own_tiles.h"
#include "results/fitted_label.h"
#include "results/hero_board.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "screen_checks.h"
#include "server_books.h"
#include "table/claims.h"
#include "test_client.h"
#include "video/settings_dialog.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/popup_clearance.h"
#include "window/popup_scale.h"
#include "window/popup_stack.h"
#include "window/quick_phrases.h"
#include "window/quit_dialog.h"
#include "window/speak_box.h"
#include "window/window_art.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QScrollBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using ScreenCheck::Check;
using ScreenCheck::ChannelDistance;
using ScreenCheck::Describe;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

// The real clock, run faster once asked: the hand then plays itself out
// in seconds, each turn's countdown running out at once.
class FastClock final : public platform::Clock {
public:
    double SecondsSinceMidnight() const override
    {
        const double now = real.SecondsSinceMidnight();
        if (fastSince < 0)
            return now + gained;
        return now + gained + (now - fastSince) * (kSpeed - 1);
    }
    void Sleep(int milliseconds) override { real.Sleep(milliseconds); }
    void Fast(bool on)
    {
        const double now = real.SecondsSinceMidnight();
        if (on && fastSince < 0) {
            fastSince = now;
        } else if (!on && fastSince >= 0) {
            gained += (now - fastSince) * (kSpeed - 1);
            fastSince = -1;
        }
    }

    static constexpr double kSpeed = 40;
    platform::SystemClock real;
    double fastSince = -1, gained = 0;
};

// The real pointer of the X server. However long a loaded machine takes
// to run the program, it is waited for (a hang ends with the test's limit).
void Pointer(const QStringList &args)
{
    QProcess x;
    x.start(QStringLiteral("xdotool"), args);
    Check(x.waitForFinished(-1) && x.exitCode() == 0,
          QStringLiteral("xdotool %1").arg(args.join(QLatin1Char(' '))));
}

void MoveTo(const QPoint &at)
{
    Pointer({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    Settle(150);
    // A second step inside, so that the widget under it hears a move.
    Pointer({QStringLiteral("mousemove"), QString::number(at.x() + 1), QString::number(at.y() + 1)});
    Settle(350);
}

void ClickAt(const QPoint &at)
{
    MoveTo(at);
    Pointer({QStringLiteral("click"), QStringLiteral("1")});
    Settle(500);
}

void Click(const QWidget *w) { ClickAt(OnScreen(w).center()); }

struct Area {
    QString name;
    QRect r;
};

// What the player acts on, on the screen now.
std::vector<Area> Guarded(MainForm &f, Client &c)
{
    std::vector<Area> areas;
    // The melds from slot 1 and the concealed tiles after them, as they lie
    // along the bottom of the table (a tile won from a discard still lies
    // in the middle, where it was discarded).
    QRect hand;
    const SeatRecord &own = c.table.custom[0];
    const QRect table = OnScreen(f.Pic1);
    for (int j = 1; j < own.HandStart + own.HandCount && j < SeatRecord::kSlots; ++j) {
        const TileSlot &slot = own.Slot[std::size_t(j)];
        if (slot.State == 0 || slot.ImgIndex < 0 || slot.ImgIndex >= int(f.MJ_Image.size()))
            continue;
        const PictureImage *tile = f.MJ_Image[std::size_t(slot.ImgIndex)];
        if (tile->isVisible() && OnScreen(tile).center().y() > table.top() + table.height() * 2 / 3)
            hand |= OnScreen(tile);
    }
    // A chosen tile stands higher.
    hand.setTop(hand.top() - 10);
    areas.push_back({QStringLiteral("the own hand"), hand});
    if (f.Time_Img->isVisible())
        areas.push_back({QStringLiteral("the clock"), OnScreen(f.Time_Img) | OnScreen(f.Number)});
    areas.push_back({QStringLiteral("the message lines"), OnScreen(f.Sysmsg[0]) | OnScreen(f.Sysmsg[1])});
    areas.push_back({QStringLiteral("常用语一/二"), OnScreen(f.imgword1) | OnScreen(f.imgword2)});
    const QRect claims = ScreenCheck::ShownOnScreen(f.Operation);
    if (!claims.isNull())
        areas.push_back({QStringLiteral("the claim buttons"), claims});
    return areas;
}

// Share of the pixels of `r` on the screen that show what the table
// window draws there itself (`table`, drawn with its top-left corner at
// `origin`), leaving out `skip` (the countdown's digits, which go on
// counting). Below 0 when no pixel was there to look at: an area off the
// screen or empty is not one that nothing covers.
double AsTableDraws(const QImage &shot, const QRect &r, const QImage &table, QPoint origin, const QRect &skip)
{
    int same = 0, all = 0;
    const QRect in = r & shot.rect() & table.rect().translated(origin);
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) {
            if (skip.contains(x, y))
                continue;
            ++all;
            same += ChannelDistance(shot.pixel(x, y), table.pixel(x - origin.x(), y - origin.y())) <= 24;
        }
    return all ? double(same) / all : -1.0;
}

// A caption that does not fit its label is cut on the screen.
QStringList CutCaptions(const QWidget *popup)
{
    QStringList cut;
    for (const QWidget *w : popup->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(popup) || w->parentWidget() != popup)
            continue;
        // A click area without a picture shows nothing to cut.
        const auto *picture = qobject_cast<const PictureImage *>(w);
        if (!(picture && picture->pixmap().isNull()) && !popup->rect().contains(w->geometry()))
            cut << QStringLiteral("%1 at %2,%3 %4x%5 outside")
                       .arg(QString::fromLatin1(w->metaObject()->className()))
                       .arg(w->x())
                       .arg(w->y())
                       .arg(w->width())
                       .arg(w->height());
        const auto *label = qobject_cast<const QLabel *>(w);
        // A name label draws a long name in a smaller font.
        const auto *fitted = dynamic_cast<const FittedLabel *>(w);
        const QFontMetrics metrics(fitted ? fitted->ShownFont() : w->font());
        if (label && !label->text().isEmpty() &&
            metrics.horizontalAdvance(label->text()) > label->contentsRect().width() + 1)
            cut << QStringLiteral("\"%1\" wider than its label").arg(label->text());
    }
    return cut;
}

// The 出争 answers on show are guarded like the claim bar.
std::vector<Area> GuardedNow(MainForm &f, Client &c)
{
    std::vector<Area> areas = Guarded(f, c);
    const QRect answers = ScreenCheck::ShownOnScreen(f.imgChuZheng);
    if (!answers.isNull())
        areas.push_back({QStringLiteral("the 出争 buttons"), answers});
    return areas;
}

// Whether `shot` shows the pop-up `w` as it draws itself (nine in ten of
// its pixels), leaving out where `other` lies, which may cover it.
bool ShowsAsDrawn(const QImage &shot, QWidget *w, const QRect &other)
{
    const QRect r = OnScreen(w) & shot.rect();
    return r.isEmpty() || other.contains(r) || ScreenCheck::ShownAsDrawn(shot, w, other) >= 0.9;
}

// The texts of one control against its box and the screen: a caption or
// a list line wider than its box is cut.
QStringList CutText(const QWidget *w, const QRect &screen, const QRect &window)
{
    QStringList cut;
    if (const auto *label = qobject_cast<const QLabel *>(w); label && !label->text().isEmpty()) {
        const auto *fitted = dynamic_cast<const FittedLabel *>(w);
        const QFontMetrics metrics(fitted ? fitted->ShownFont() : w->font());
        const int width = metrics.horizontalAdvance(label->text());
        const QRect text(OnScreen(label).topLeft(), QSize(std::min(width, label->width()), label->height()));
        if (!label->wordWrap() && width > label->contentsRect().width() + 1)
            cut << QStringLiteral("\"%1\" is %2 wide in a %3 label").arg(label->text()).arg(width).arg(label->width());
        if (!screen.contains(text) || !window.contains(text))
            cut << QStringLiteral("\"%1\" at %2 off its window or the screen").arg(label->text(), Describe(text));
    }
    if (const auto *list = qobject_cast<const QListWidget *>(w)) {
        for (int i = 0; i < list->count(); ++i) {
            const QListWidgetItem *item = list->item(i);
            // A rule of '=' is drawn across its list as it is.
            if (const QString line = item->text().trimmed();
                line.size() >= 3 && line.count(QLatin1Char('=')) == line.size())
                continue;
            const int width = QFontMetrics(item->font()).horizontalAdvance(item->text().trimmed());
            if (width > list->viewport()->width())
                cut << QStringLiteral("line \"%1\" is %2 wide in a %3 list")
                           .arg(item->text().trimmed())
                           .arg(width)
                           .arg(list->viewport()->width());
        }
    }
    return cut;
}

// Every text of a pop-up against its box and the screen, and what else
// cuts it: a sheet's list that scrolls with its last lines (the totals)
// out of sight (a sheet gives up height and scrolls rather than cover the
// claim buttons or shrink its letters below what reads), and a background picture of
// another size than the window is cut or leaves a bare edge.
QStringList CutTexts(const QWidget *top, const QRect &screen)
{
    QStringList cut;
    // A pixel or two off is the rounding of a size in twips.
    const QPixmap back = top->palette().brush(QPalette::Window).texture();
    const QSize off = back.size() - top->size();
    if (!back.isNull() && (std::abs(off.width()) > 2 || std::abs(off.height()) > 2))
        cut << QStringLiteral("the background picture is %1x%2 in a %3x%4 window")
                   .arg(back.width())
                   .arg(back.height())
                   .arg(top->width())
                   .arg(top->height());
    for (const QWidget *w : top->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(top) || w->isWindow())
            continue;
        cut << CutText(w, screen, OnScreen(top));
        const auto *list = qobject_cast<const QListWidget *>(w);
        // A sheet whose lines, at a size that reads, need more than its
        // height scrolls and shows the hand's end, the totals.
        if (list && qobject_cast<const Score *>(top) && list->verticalScrollBar()->isVisible() && list->count() > 0 &&
            !list->viewport()->rect().contains(list->visualItemRect(list->item(list->count() - 1))))
            cut << QStringLiteral("a scroll bar hides the last lines of the list at %1").arg(Describe(OnScreen(list)));
    }
    return cut;
}

class PopupChecks {
public:
    PopupChecks(MainForm &f, Client &c, QDir out, QString tag) : f_(f), c_(c), out_(std::move(out)), tag_(std::move(tag)) {}

    // `design`: the pop-up's size on the large layout; `factor`: what it is
    // scaled by on this one (the layout's, unless the pop-up has its own).
    void Check(const QString &name, QWidget *popup, QSize design, double factor = 0)
    {
        // The click reaches the client when a loaded machine lets it.
        WaitFor([popup] { return popup && popup->isVisible(); });
        Settle(300);
        if (!popup || !popup->isVisible()) {
            ScreenCheck::Check(false, QStringLiteral("%1 is shown").arg(name));
            return;
        }
        // The window manager maps and places it when a loaded machine lets
        // it: the screen is read again until it shows the pop-up as drawn.
        ScreenCheck::Check(ScreenCheck::WaitPlaced(popup),
                           QStringLiteral("%1 stands on the screen where it was put (%2, the X server %3)")
                               .arg(name, Describe(OnScreen(popup)), Describe(ScreenCheck::OnServer(popup))));
        const QImage drawn = ScreenCheck::Drawn(popup);
        // What the table draws itself, taken right before the screen, so
        // that both show the same moment of the table.
        const QImage table = ScreenCheck::Drawn(&f_);
        const QImage after = ScreenCheck::GrabOutsideSavedUntil(
            out_.filePath(QStringLiteral("%1-%2.png").arg(QString(name).replace(QLatin1Char(' '), QLatin1Char('-')), tag_)),
            [&](const QImage &s) { return ScreenCheck::Match(s, OnScreen(popup), drawn) > 0.9; });
        const QRect frame = popup->frameGeometry();
        const QRect screen = after.rect();
        ScreenCheck::Check(screen.contains(frame), QStringLiteral("%1 at %2,%3 %4x%5 lies on the %6x%7 screen")
                                                        .arg(name)
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())
                                                        .arg(screen.width())
                                                        .arg(screen.height()));
        // And right after: the table may change under the grab (the hand
        // cleared away once the sheet is up); the screen shows one of the two.
        const QImage tableAfter = ScreenCheck::Drawn(&f_);
        const QRect digits = f_.Number->isVisible() ? OnScreen(f_.Number).adjusted(-4, -4, 4, 4) : QRect();
        for (const Area &a : guarded_) {
            double same = std::max(AsTableDraws(after, a.r, table, OnScreen(&f_).topLeft(), digits),
                                   AsTableDraws(after, a.r, tableAfter, OnScreen(&f_).topLeft(), digits));
            // A repaint of the table (the hand laid down at the hand's end)
            // can still be on its way to the X server when the screen is
            // grabbed; a pop-up that covers the area covers it on the next
            // grabs too, so look again before calling it covered.
            for (int again = 0; again < 3 && same <= 0.97 && !frame.intersects(a.r); ++again) {
                Settle(300);
                const QImage before = ScreenCheck::Drawn(&f_);
                const QImage screenNow = ScreenCheck::GrabOutside();
                const QImage beyond = ScreenCheck::Drawn(&f_);
                same = std::max(AsTableDraws(screenNow, a.r, before, OnScreen(&f_).topLeft(), digits),
                                AsTableDraws(screenNow, a.r, beyond, OnScreen(&f_).topLeft(), digits));
            }
            ScreenCheck::Check(!frame.intersects(a.r) && same > 0.97,
                               QStringLiteral("%1 covers nothing of %2 (%3,%4 %5x%6): %7% of it as the table draws it")
                                   .arg(name, a.name)
                                   .arg(a.r.x())
                                   .arg(a.r.y())
                                   .arg(a.r.width())
                                   .arg(a.r.height())
                                   .arg(int(same * 100)));
        }
        const double match = ScreenCheck::Match(after, OnScreen(popup), drawn);
        ScreenCheck::Check(match > 0.9, QStringLiteral("%1 is on the screen as drawn, nothing cut (%2%)").arg(name).arg(int(match * 100)));
        const QStringList cut = CutCaptions(popup);
        ScreenCheck::Check(cut.isEmpty(), QStringLiteral("%1: every control and caption inside [%2]").arg(name, cut.join(QStringLiteral("; "))));
        const QStringList cutTexts = CutTexts(popup, screen);
        ScreenCheck::Check(cutTexts.isEmpty(), QStringLiteral("%1: every text fits [%2]").arg(name, cutTexts.join(QStringLiteral("; "))));
        const double s = factor > 0 ? factor : c_.window.sx;
        const QSize want(int(design.width() * s + 0.5), int(design.height() * s + 0.5));
        // One that may give up height (the sheet) is measured at its height
        // before that.
        ScreenCheck::Check(std::abs(popup->width() - want.width()) <= 1 &&
                               std::abs(PopupScale::WholeHeight(popup) - want.height()) <= 1,
                           QStringLiteral("%1 measures %2x%3, its design's %4x%5 by the layout's %6")
                               .arg(name)
                               .arg(popup->width())
                               .arg(popup->height())
                               .arg(design.width())
                               .arg(design.height())
                               .arg(s));
    }

    void Guard() { guarded_ = Guarded(f_, c_); }
    void Guard(std::vector<Area> areas) { guarded_ = std::move(areas); }

private:
    MainForm &f_;
    Client &c_;
    QDir out_;
    QString tag_;
    std::vector<Area> guarded_;
};

// The pop-ups a player opens from the table, each by its button; the
// player card by pointing at the avatar (`button`), and it goes when the
// pointer is back over the bare table.
struct Openable {
    QString name;
    std::function<QWidget *()> window;
    QWidget *button;
    bool pointed = false;
};

// A pop-up is open when it shows: none waits out of sight for the controls.
bool IsOpen(const QWidget *w)
{
    return w && w->isVisible();
}

class Family {
public:
    Family(MainForm &f, Client &c, const ScreenCheck::Run &run, std::vector<Openable> openables, QPoint bare)
        : f_(f), c_(c), run_(run), all_(std::move(openables)), bare_(bare)
    {
    }

    // Every pop-up alone and every two at once, each grab checked; the
    // first of a pair is opened again for each second one, so that one
    // pushed aside by another is still looked at beside the others.
    void CheckAll(const QString &moment)
    {
        moment_ = moment;
        looks_ = 0;
        overlaps_ = 0;
        CheckTable();
        for (std::size_t a = 0; a < all_.size(); ++a) {
            Toggle(all_[a], true);
            Look({a});
            for (std::size_t b = a + 1; b < all_.size(); ++b) {
                Toggle(all_[a], true);
                Toggle(all_[b], true);
                Look({a, b});
                Toggle(all_[b], false);
            }
            Toggle(all_[a], false);
        }
        const std::size_t n = all_.size();
        std::printf("%s: %d looks at %zu pop-ups and their pairs, %d pairs one over the other\n", qPrintable(moment_),
                    looks_, n, overlaps_);
        Check(looks_ == int(n + n * (n - 1) / 2), QStringLiteral("%1: every pop-up and every pair was looked at (%2)")
                                                         .arg(moment_)
                                                         .arg(looks_));
    }

    // The table's own texts, its buttons clear of each other, and the
    // clock clear of the compass and the ready marks.
    void CheckTable()
    {
        const QRect screen = OnScreen(&f_);
        QStringList cut;
        for (const auto &labels : {f_.Nid, f_.Cash, f_.Level})
            for (const QLabel *label : labels)
                if (label->isVisible())
                    cut << CutText(label, screen, screen);
        for (const QWidget *strip : f_.Sysmsg)
            cut << CutText(strip, screen, screen);
        Check(cut.isEmpty(), QStringLiteral("%1: the table's names, coins, titles and message lines whole [%2]")
                                 .arg(moment_, cut.join(QStringLiteral("; "))));
        std::vector<const QWidget *> buttons(f_.AnNiu.begin(), f_.AnNiu.end());
        buttons.insert(buttons.end(), {f_.imgword1, f_.imgword2, f_.Bank});
        QStringList overlaps;
        for (std::size_t i = 0; i < buttons.size(); ++i)
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                if (buttons[i]->isVisible() && buttons[j]->isVisible() &&
                    OnScreen(buttons[i]).intersects(OnScreen(buttons[j])))
                    overlaps << QStringLiteral("%1 and %2").arg(Describe(OnScreen(buttons[i])), Describe(OnScreen(buttons[j])));
        Check(overlaps.isEmpty(), QStringLiteral("%1: the table's buttons lie apart [%2]").arg(moment_, overlaps.join(QStringLiteral("; "))));
        CheckClockPlace(moment_);
    }

    void CheckClockPlace(const QString &moment)
    {
        if (!f_.Time_Img->isVisible())
            return;
        const QRect clock = OnScreen(f_.Time_Img) | OnScreen(f_.Number);
        QStringList under;
        if (clock.intersects(OnScreen(f_.ZhiNan)))
            under << QStringLiteral("the compass %1").arg(Describe(OnScreen(f_.ZhiNan)));
        for (std::size_t k = 0; k < f_.OK.size(); ++k)
            if (clock.intersects(OnScreen(f_.OK[k])))
                under << QStringLiteral("ready mark %1 at %2").arg(k).arg(Describe(OnScreen(f_.OK[k])));
        Check(under.isEmpty(), QStringLiteral("%1: the clock at %2 lies clear of the compass and the ready marks [%3]")
                                   .arg(moment, Describe(clock), under.join(QStringLiteral("; "))));
    }

private:
    // A spot of the bare table that no open pop-up covers.
    QPoint BareSpot() const
    {
        const QRect table = OnScreen(f_.Pic1);
        const double sx = c_.window.sx, sy = c_.window.sy;
        for (const QPoint design : {QPoint(600, 100), QPoint(150, 100), QPoint(880, 100), QPoint(150, 420)}) {
            const QPoint at = table.topLeft() + QPoint(int(design.x() * sx), int(design.y() * sy));
            bool covered = false;
            for (const Openable &o : all_)
                if (const QWidget *w = o.window(); w && w->isVisible() && w->frameGeometry().adjusted(-4, -4, 4, 4).contains(at))
                    covered = true;
            if (!covered)
                return at;
        }
        // Boards over most of the table (and the card over them): any spot
        // of the bare table that none of them covers.
        for (int y = table.top() + 20; y < table.bottom() - 20; y += 17)
            for (int x = table.left() + 20; x < table.right() - 20; x += 23) {
                const QPoint at(x, y);
                bool covered = f_.Pic1->childAt(f_.Pic1->mapFromGlobal(at)) != nullptr;
                for (const Openable &o : all_)
                    if (const QWidget *w = o.window(); w && w->isVisible() && w->frameGeometry().adjusted(-4, -4, 4, 4).contains(at))
                        covered = true;
                if (!covered)
                    return at;
            }
        return bare_;
    }

    void Toggle(const Openable &o, bool open)
    {
        if (IsOpen(o.window()) == open)
            return;
        const QPoint at = OnScreen(o.button).center();
        if (o.pointed) {
            MoveTo(open ? at : BareSpot());
        } else {
            // The pointer's way and the click in one go: the family's many
            // clicks are most of its time.
            Pointer({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("mousemove"), QString::number(at.x() + 1), QString::number(at.y() + 1),
                     QStringLiteral("click"), QStringLiteral("1")});
        }
        // The card that gives way never shows: for it the wait ends once the
        // widget under the pointer has heard it come.
        WaitFor([&] {
            if (IsOpen(o.window()) == open)
                return true;
            const QWidget *under = o.pointed && open ? QApplication::widgetAt(at + QPoint(1, 1)) : nullptr;
            return under && under->underMouse();
        });
        Settle(150);
        // The card gives way to a board over most of the table: the look
        // says so, and fails if it finds nothing else on the screen.
        if (o.pointed && open)
            return;
        Check(IsOpen(o.window()) == open,
              QStringLiteral("%1: %2 %3").arg(moment_, o.name, open ? QStringLiteral("opens") : QStringLiteral("closes")));
    }

    void Look(const std::vector<std::size_t> &which)
    {
        QStringList names;
        std::vector<QWidget *> shown;
        QStringList shownNames;
        QStringList missing;
        for (std::size_t i : which) {
            names << all_[i].name;
            QWidget *w = all_[i].window();
            if (w && w->isVisible()) {
                shown.push_back(w);
                shownNames << all_[i].name;
            } else
                missing << all_[i].name;
        }
        const QString what = QStringLiteral("%1: %2").arg(moment_, names.join(QStringLiteral(" + ")));
        ++looks_;
        // A pop-up that the other put away (the phrases close the chat log,
        // a board takes the player card) is not looked at: said, and a
        // look with nothing on the screen fails.
        if (!missing.isEmpty())
            std::printf("%s: looked at %zu of %zu, not at %s\n", qPrintable(what), shown.size(), which.size(),
                        qPrintable(missing.join(QStringLiteral(", "))));
        Check(!shown.empty(), QStringLiteral("%1: a pop-up of the look is on the screen [%2]")
                                  .arg(what, missing.join(QStringLiteral("; "))));
        Settle(250);
        // The window manager moves and sizes a pop-up when a loaded machine
        // lets it; until then the screen shows it where and as it was, and
        // the look would judge that.
        for (const QWidget *w : shown)
            Check(ScreenCheck::WaitPlaced(w), QStringLiteral("%1: %2 stands on the screen where it was put (%3, the X server %4)")
                                                  .arg(what, w->windowTitle(), Describe(OnScreen(w)),
                                                       Describe(ScreenCheck::OnServer(w))));
        const QImage table = ScreenCheck::Drawn(&f_);
        const QImage shot = ScreenCheck::GrabOutsideSavedUntil(
            run_.out.filePath(QStringLiteral("family-%1-%2-%3.png").arg(moment_, names.join(QLatin1Char('+')), run_.tag)),
            [&shown](const QImage &s) {
                return std::all_of(shown.begin(), shown.end(), [&](QWidget *w) {
                    return ShowsAsDrawn(s, w, shown.size() == 2 ? OnScreen(shown[0] == w ? shown[1] : shown[0]) : QRect());
                });
            });
        const std::vector<Area> guarded = GuardedNow(f_, c_);
        const QRect digits = f_.Number->isVisible() ? OnScreen(f_.Number).adjusted(-4, -4, 4, 4) : QRect();
        for (const Area &a : guarded) {
            QStringList over;
            for (const QWidget *w : shown)
                if (OnScreen(w).intersects(a.r))
                    over << w->windowTitle();
            const double same = AsTableDraws(shot, a.r, table, OnScreen(&f_).topLeft(), digits);
            // Below 0: no pixel of the area lay on the screen to look at.
            Check(over.isEmpty() && same > 0.97, QStringLiteral("%1 covers nothing of %2 (%3): %4% as the table draws it [%5]")
                                                     .arg(what, a.name, Describe(a.r))
                                                     .arg(int(same * 100))
                                                     .arg(over.join(QStringLiteral(", "))));
        }
        // Two may lie one over the other, each at its own place and size:
        // the one opened last is looked at whole, the one under it where it
        // shows.
        const bool onEachOther = shown.size() == 2 && OnScreen(shown[0]).intersects(OnScreen(shown[1]));
        // The card the player points at shows over a board that leaves it
        // no room beside it, on top, rather than not at all.
        const bool cardOverBoard = onEachOther && std::any_of(shown.begin(), shown.end(), [this](const QWidget *w) {
            return w == f_.information.data();
        });
        if (onEachOther)
            ++overlaps_;
        struct Shown {
            int controls = 0;
            QStringList covered;  // controls that do not show as drawn
            QStringList coveredClear;  // those of them clear of the other pop-up
        };
        std::vector<Shown> seen(shown.size());
        for (std::size_t k = 0; k < shown.size(); ++k) {
            QWidget *w = shown[k];
            const QImage drawn = ScreenCheck::Drawn(w);
            for (const QWidget *control : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (!control->isVisibleTo(w) || control->isWindow() || control->width() < 4 || control->height() < 4)
                    continue;
                const QRect r = control->geometry() & w->rect();
                if (r.isEmpty())
                    continue;
                ++seen[k].controls;
                const QRect onScreen = r.translated(OnScreen(w).topLeft());
                const double match = ScreenCheck::Match(shot, onScreen, drawn.copy(r));
                if (match >= 0.9)
                    continue;
                const QString line = QStringLiteral("%1 at %2 (%3%)")
                                             .arg(QString::fromLatin1(control->metaObject()->className()), Describe(r))
                                             .arg(int(match * 100));
                seen[k].covered << line;
                if (!onEachOther || !OnScreen(shown[1 - k]).intersects(onScreen))
                    seen[k].coveredClear << line;
            }
        }
        // The one in front is the one the part they share shows as it draws
        // it (a corner over the other covers none of that one's controls).
        std::size_t top = 0;
        if (onEachOther) {
            const QRect both = OnScreen(shown[0]) & OnScreen(shown[1]);
            const auto shownThere = [&](QWidget *w) {
                return ScreenCheck::Match(shot, both, ScreenCheck::Drawn(w).copy(both.translated(-OnScreen(w).topLeft())));
            };
            const double under = shownThere(shown[0]);
            const double over = shownThere(shown[1]);
            top = over >= under ? 1 : 0;
            std::printf("%s: %s lies over %s (%d%% against %d%% as drawn where both stand)\n", qPrintable(what),
                        qPrintable(shownNames[qsizetype(top)]), qPrintable(shownNames[qsizetype(1 - top)]),
                        int(std::max(under, over) * 100), int(std::min(under, over) * 100));
            // The quit question stays in front of all, and the phrases, which
            // stay over the table while the player picks a line, in front of
            // a board opened after them.
            const auto keptOver = [&](const QWidget *w, const QWidget *under) {
                return PopupStack::IsAnswerWindow(w) ||
                       (w == c_.window.phraseWindow.data() &&
                        (under == c_.results.scoreForm.data() || under == c_.results.heroForm.data()));
            };
            const std::size_t front = keptOver(shown[0], shown[1]) ? 0U : 1U;
            Check(cardOverBoard || top == front,
                  QStringLiteral("%1: the one opened last lies in front, the quit question over all").arg(what));
        }
        for (std::size_t k = 0; k < shown.size(); ++k) {
            QWidget *w = shown[k];
            const QString &name = shownNames[qsizetype(k)];
            const bool under = onEachOther && k != top;
            const QStringList &covered = under ? seen[k].coveredClear : seen[k].covered;
            Check(seen[k].controls > 0 && covered.isEmpty(),
                  QStringLiteral("%1: every control of %2 shows as it draws it%3 (%4 looked at) [%5]")
                      .arg(what, name, under ? QStringLiteral(" where the other leaves it") : QString())
                      .arg(seen[k].controls)
                      .arg(covered.join(QStringLiteral("; "))));
            const QStringList cut = CutTexts(w, shot.rect());
            Check(cut.isEmpty(), QStringLiteral("%1: every text of %2 fits [%3]").arg(what, name, cut.join(QStringLiteral("; "))));
        }
    }

    MainForm &f_;
    Client &c_;
    const ScreenCheck::Run &run_;
    std::vector<Openable> all_;
    QPoint bare_;
    QString moment_;
    int looks_ = 0;
    int overlaps_ = 0;
};

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;
    std::printf("screen %s%s\n", qPrintable(run.tag),
                ScreenCheck::UnderWindowManager() ? " with a window manager" : "");

    GameServer::Options o;
    o.table = true;
    o.seed = 3;
    o.hands = 2;  // the sheet, not the table's end, closes the first hand
    o.arrangeClaims = true;  // the client deals and is offered claims at once
    o.paceMs = 20;
    o.thinkTime = 40;
    o.offerSeconds = 250;  // time to look at every pop-up, and every two, before the turn runs out
    o.shuffleEvery = 1;  // the seats are shuffled before the second hand
    o.timeoutLimit = 255;  // turns that run out never hide the table
    o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 40;
    o.dealDelayMs = 300;
    o.patienceMs = 600000;
    GameServer server(o);
    if (!server.Listen()) {
        std::fprintf(stderr, "the server does not listen\n");
        return 1;
    }

    FastClock clock;
    AppRecorder appRecorder;
    appRecorder.screen = run.size;
    // The phrases the lists show.
    QFile::copy(QStringLiteral(MJ_CHAT_INI), appRecorder.folder.filePath(QStringLiteral("chat.ini")));
    HallRecorder hall;
    platform::RecordingSoundSystem sound;
    Client client({&clock, &appRecorder, &hall, &sound});
    client.link.hallTitle = QStringLiteral("Tolvane");
    MainForm &f = *client.form;

    if (!ScreenCheck::OpenTable(f, QStringLiteral("ann$pw$127.0.0.1$%1$一号桌$0$$$$$0$$$0$0$").arg(server.Port())))
        return 1;
    // The waits on the game follow it: they fail only when it stops, however
    // slowly a loaded machine plays it.
    const auto frames = [&server] { return FramesExchanged(server); };
    Check(ScreenCheck::WaitWhileMoving(
              [&f] { return f.Operation[4]->isVisible() && f.Time_Img->isVisible() && f.Number->isVisible(); }, frames),
          QStringLiteral("the own turn comes with claim buttons and the clock"));
    Settle(800);

    PopupChecks checks(f, client, run.out, run.tag);
    checks.Guard();
    const QPoint bare = OnScreen(f.Pic1).topLeft() + QPoint(int(600 * client.window.sx), int(100 * client.window.sy));
    MoveTo(bare);
    ScreenCheck::GrabOutsideSaved(run.SizePath(QStringLiteral("table")));

    // The chat log, from its table button, and closed by it.
    Click(f.AnNiu[1]);
    // Shrunk with the table, but no further than its 12-pixel lines stay at
    // 10 pixels.
    // Its 23 characters a line read only at its whole width: it keeps its
    // large-table size on the small table too.
    checks.Check(QStringLiteral("chat log"), client.window.chatLog, {320, 180}, 1.0);
    Click(f.AnNiu[1]);
    Check(WaitFor([&] { return !client.window.chatLog || !client.window.chatLog->isVisible(); }),
          QStringLiteral("聊天 closes the chat log again"));

    // The quick phrases: 常用语一 opens list 1; 常用语二, pressed by the
    // real pointer where it shows on the screen, switches to list 2 and
    // then closes the window.
    Click(f.imgword1);
    // The window is made by the click, when the click reaches the client.
    WaitFor([&] { return client.window.phraseWindow != nullptr; });
    huifu *phrases = client.window.phraseWindow;
    checks.Check(QStringLiteral("quick phrases"), phrases, {320, 180});
    Click(f.imgword2);
    Check(WaitFor([&] { return phrases && phrases->isVisible() && phrases->List2->isVisible() && !phrases->List1->isVisible(); }),
          QStringLiteral("常用语二 switches the open window to list 2"));
    Click(f.imgword2);
    Check(WaitFor([&] { return phrases && !phrases->isVisible(); }), QStringLiteral("常用语二 again closes it"));

    // The settings, from 设置, and closed by it.
    Click(f.AnNiu[3]);
    checks.Check(QStringLiteral("settings"), client.video.settings, {221, 365});
    Click(f.AnNiu[3]);
    Check(WaitFor([&] { return !client.video.settings || client.video.settings->isHidden(); }),
          QStringLiteral("设置 closes the settings again"));

    // The quit prompt, from 退出, and closed by it.
    Click(f.AnNiu[8]);
    checks.Check(QStringLiteral("quit prompt"), client.window.quitDialog, WindowArt::Size(QStringLiteral("exit_prompt")));
    Click(f.AnNiu[8]);
    Check(WaitFor([&] { return !client.window.quitDialog || !client.window.quitDialog->isVisible(); }),
          QStringLiteral("退出 closes the prompt again"));

    // The player cards: the pointer on the own avatar and on the right
    // player's (the card nearest the clock); the bare table hides them.
    for (int seat : {0, 3, 1}) {
        MoveTo(OnScreen(f.Tou[std::size_t(seat)]).center());
        checks.Check(QStringLiteral("player card %1").arg(seat), f.information, {220, 330});
        MoveTo(bare);
        Check(WaitFor([&] { return !PlayerCard::Shown(client); }), QStringLiteral("the bare table hides card %1").arg(seat));
    }

    // The family: every pop-up and every two during the deal's offer.
    const std::vector<Openable> openables{
        {QStringLiteral("聊天"), [&] { return static_cast<QWidget *>(client.window.chatLog.data()); }, f.AnNiu[1]},
        {QStringLiteral("常用语一"), [&] { return static_cast<QWidget *>(client.window.phraseWindow.data()); }, f.imgword1},
        {QStringLiteral("设置"), [&] { return static_cast<QWidget *>(client.video.settings.data()); }, f.AnNiu[3]},
        {QStringLiteral("退出"), [&] { return static_cast<QWidget *>(client.window.quitDialog.data()); }, f.AnNiu[8]},
        {QStringLiteral("战绩"), [&] { return static_cast<QWidget *>(client.results.scoreForm.data()); }, f.AnNiu[5]},
        {QStringLiteral("历史"), [&] { return static_cast<QWidget *>(client.results.heroForm.data()); }, f.AnNiu[6]},
        // Pointed at last: the pointer that goes on to a table button
        // passes the bare table, which takes the card away.
        {QStringLiteral("玩家卡"), [&] { return static_cast<QWidget *>(f.information.data()); }, f.Tou[0], true},
    };
    Family family(f, client, run, openables, bare);
    family.CheckAll(QStringLiteral("offer"));

    // The own quick phrase: its bubble stays clear of the own hand.
    Click(f.imgword1);
    const auto phrasesUp = [&] {
        const huifu *list = client.window.phraseWindow;
        return list && list->isVisible() && list->List1->count() > 0;
    };
    Check(WaitFor(phrasesUp), QStringLiteral("常用语一 opens the quick phrases again"));
    if (huifu *list = client.window.phraseWindow; phrasesUp() && ScreenCheck::WaitPlaced(list)) {
        const QRect first = list->List1->visualItemRect(list->List1->item(0));
        MoveTo(list->List1->viewport()->mapToGlobal(first.center()));
        Pointer({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    }
    const auto ownBubble = [&] {
        frmSpeakBox *b = Mod_SpeakBox::FindSpeakBox(client, 0);
        return b && b->isVisible() && OnScreen(&f).intersects(b->frameGeometry()) ? b : nullptr;
    };
    Check(WaitFor([&] { return ownBubble() != nullptr; }), QStringLiteral("the own quick phrase shows in a bubble"));
    if (frmSpeakBox *b = ownBubble()) {
        Settle(400);
        ScreenCheck::GrabOutsideSaved(run.SizePath(QStringLiteral("own-bubble")));
        QStringList over;
        for (const Area &a : GuardedNow(f, client))
            if (b->frameGeometry().intersects(a.r))
                over << a.name;
        Check(over.isEmpty(), QStringLiteral("the own bubble at %1 covers nothing of [%2]")
                                  .arg(Describe(b->frameGeometry()), over.join(QStringLiteral(", "))));
    }

    // The arranged hand played with the real pointer: the kong, the drawn
    // tile, the pong, the lone tile, the win; then the 出争 question.
    const auto offered = [&](int button) {
        return client.table.turnState == TURN_WAITING && client.table.operationState[std::size_t(button)] == 2 &&
               f.Operation[std::size_t(button)]->isVisible();
    };
    const auto ownTurn = [&](int count) {
        return offered(4) && client.table.offerPending && client.table.custom[0].HandCount == count;
    };
    const auto discard = [&](int tile) {
        PictureImage *t = HandTile(client, tile);
        Check(t != nullptr, QStringLiteral("tile %1 is in the own hand").arg(tile, 0, 16));
        if (t)
            Click(t);
    };
    namespace arranged = engine::claims_hand;
    Click(f.Operation[2]);
    Check(ScreenCheck::WaitWhileMoving([&] { return ownTurn(11); }, frames),
          QStringLiteral("the kong's replacement comes"));
    discard(server.CurrentHand()->Seats()[std::size_t(server.OwnIndex())].hand.back());
    Check(ScreenCheck::WaitWhileMoving([&] { return offered(1); }, frames), QStringLiteral("the pong is offered"));
    Click(f.Operation[1]);
    Check(ScreenCheck::WaitWhileMoving([&] { return ownTurn(8); }, frames),
          QStringLiteral("the own turn after the pong"));
    discard(arranged::kLone);
    Check(ScreenCheck::WaitWhileMoving([&] { return offered(3); }, frames), QStringLiteral("the win is offered"));
    Click(f.Operation[3]);
    Check(ScreenCheck::WaitWhileMoving(
              [&] { return client.link.chuZhengActive && f.imgChuZheng[0]->isVisible(); }, frames),
          QStringLiteral("the 出争 question comes"));
    Settle(800);
    family.CheckAll(QStringLiteral("出争"));
    Click(f.imgChuZheng[1]);

    // The hand plays on by itself, fast, until its scores come; the horse
    // notice and then the sheet are checked as they show.
    bool noticeChecked = false, sheetChecked = false;
    QTimer watch;
    watch.setInterval(25);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (client.link.holdLeaveMsgs || !client.table.inHand)
            clock.Fast(false);
        if (!noticeChecked && Forms::HorseNoticeLoaded(client) && client.results.horseNotice->isVisible()) {
            noticeChecked = true;
            watch.stop();
            // The wait of the notice goes on meanwhile: these checks run in it.
            checks.Guard(Guarded(f, client));
            checks.Check(QStringLiteral("horse notice"), client.results.horseNotice, {230, 197});
            watch.start();
        }
        if (noticeChecked && !sheetChecked && client.results.scoreForm && client.results.scoreForm->isVisible()) {
            sheetChecked = true;
            watch.stop();
            // The own hand as it lay when the sheet came: the table clears
            // under the sheet once the sheet stands painted on the screen.
            checks.Guard(Guarded(f, client));
            Settle(300);
            // The sheet keeps its design size on either table, so that its
            // lines stay readable, and gives up height where it finds no room.
            checks.Check(QStringLiteral("settlement sheet"), client.results.scoreForm, {639, 480},
                         PopupScale::Factor(client.results.scoreForm));
        }
    });
    watch.start();
    clock.Fast(true);
    Check(ScreenCheck::WaitWhileMoving([&] { return sheetChecked; }, frames),
          QStringLiteral("the hand ended with the sheet"));
    watch.stop();

    // The ready countdown, then the seat shuffle: its box lies clear of the
    // own name, coins and title.
    family.CheckClockPlace(QStringLiteral("the ready countdown"));
    clock.Fast(true);
    Check(ScreenCheck::WaitWhileMoving([&] { return f.ImgShuffle->isVisible(); }, frames),
          QStringLiteral("the seat shuffle starts"));
    clock.Fast(false);
    ScreenCheck::GrabOutsideSaved(run.SizePath(QStringLiteral("shuffle")));
    const QRect box = OnScreen(f.WebBrowser2);
    QStringList under;
    for (const QWidget *label : {static_cast<QWidget *>(f.Nid[0]), static_cast<QWidget *>(f.Cash[0]),
                                 static_cast<QWidget *>(f.Level[0])})
        if (box.intersects(OnScreen(label)))
            under << Describe(OnScreen(label));
    Check(under.isEmpty(), QStringLiteral("the shuffle's box at %1 lies clear of the own name, coins and title [%2]")
                               .arg(Describe(box), under.join(QStringLiteral("; "))));
    // The next hand's first own offer: its clock in its place.
    Check(ScreenCheck::WaitWhileMoving(
              [&] { return client.table.inHand && f.Time_Img->isVisible() && f.Operation[4]->isVisible(); }, frames),
          QStringLiteral("the next hand's own turn comes"));
    Settle(800);
    ScreenCheck::GrabOutsideSaved(run.SizePath(QStringLiteral("second-hand")));
    family.CheckClockPlace(QStringLiteral("the second hand"));
    // From the second hand the sheet and 历史 have lines, and the clock
    // stands where 聊天, 设置 and 常用语 open: the family again.
    family.CheckAll(QStringLiteral("second-hand"));

    Check(!appRecorder.Ended() && appRecorder.boxes.empty(), QStringLiteral("the client ran on without a message"));
    std::printf("%s\n", ScreenCheck::Failures() ? "FAILED" : "PASSED");
    return ScreenCheck::Failures() ? 1 : 0;
}
