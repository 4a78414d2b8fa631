#include "results/treasure_boxes.h"

#include "client.h"
#include "platform/props_plugin.h"
#include "results/score_window.h"
#include "results/settlement.h"
#include "table/gbk.h"
#include "table/random.h"
#include "table/text_helpers.h"
#include "video/seat_video_window.h"
#include "video/video_boxes.h"
#include "window/chat_log.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/popup_clearance.h"
#include "window/popup_stack.h"
#include "window/show_in_place.h"
#include "window/stacking.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace DG = DesignGeometry;

namespace {

constexpr int kBoxesInGroup = 5;
constexpr int kTicksPerSecond = 20;
constexpr int kChoiceSeconds = 5;
constexpr int kWaitEndsAt = 2;  // the others' picks open three seconds after the start
constexpr int kSlideSteps = 5;
constexpr int kSlideStepMs = 37;
constexpr int kPauseMs = 1000;
constexpr int kColumnPx = 14;    // label width per display column
constexpr int kPromptHeight = 50;
constexpr int kTallyLineHeight = 30;
constexpr int kChatColumns = 44;  // the chat log's line width in display columns

const QString kChoosePrompt = QStringLiteral("请选择一个宝箱打开");
const QString kWaitOthersPrompt = QStringLiteral("请等待其他玩家打开宝箱");
const QString kWaitPrompt = QStringLiteral("请等待玩家打开宝箱");
const QString kGold = QStringLiteral("金币");
const QString kNameMark = QStringLiteral("：");  // between a name and its amount
const QString kStripSeparator = QStringLiteral("；");
constexpr int kBackdropMargin = 8;

bool HasBox(const ResultsState &r, std::size_t k)
{
    return !r.Prop_BaoInfo[0][k].isEmpty() || !r.Prop_BaoInfo[1][k].isEmpty();
}

bool PlugInRuns(const Client &c)
{
    return c.results.Prop_GameDllState == PROP_RUNNING || c.results.Prop_GameDllState == PROP_BOXES;
}

// A whole number, halves to the even one.
double Nearest(double v)
{
    return std::nearbyint(v);
}

PictureImage *Box(Client &c, int i)
{
    return c.form->ImgProp[std::size_t(i)];
}

void PlaceBox(Client &c, int i, bool clickable)
{
    const TreasureBoxLayout &l = c.results.boxLayout;
    PictureImage *img = Box(c, i);
    // The boxes that take no click, and the prizes, keep their colours.
    img->SetPlainWhenDisabled(true);
    DG::Move(img, l.Prop_BoxPos[std::size_t(i)][0], l.Prop_BoxPos[std::size_t(i)][1], l.Prop_BoxSize[0],
             l.Prop_BoxSize[1]);
    img->setPixmap(QPixmap::fromImage(l.Prop_BoxPicture));
    img->show();
    img->setEnabled(clickable);
    Stacking::BringToFront(img);
}

// Where the label stands with `caption`, in design units of its container.
QRectF LabelPlace(const Client &c, const QString &caption, double width, double height)
{
    const TreasureBoxLayout &l = c.results.boxLayout;
    // Tall enough for every line of the caption in the label's font: the
    // prompt's seconds stand on a line of their own.
    const QFontMetrics fm(c.form->LbProp->font());
    const int lines = int(caption.count(u'\n')) + 1;
    height = std::max(height, double(lines * fm.lineSpacing() + 4));
    return {l.Prop_LabelPos[0] - width / 2, double(l.Prop_LabelPos[1]), width, height};
}

void ShowLabel(Client &c, const QString &caption, double width, double height, const QColor &colour)
{
    TextLabel *lb = c.form->LbProp;
    lb->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    DG::Set(lb, LabelPlace(c, caption, width, height));
    lb->setText(caption);
    ControlSetup::SetForeColour(lb, colour);
    lb->show();
    Stacking::BringToFront(lb);
}

// The tally's label, as wide as its widest line and as tall as its lines,
// in the table area's design units; and the display columns of its names
// and its amounts.
struct TallyMeasure {
    int nameWidth = 0;
    int numberWidth = 0;
    double width = 0;
    double height = 0;
};

TallyMeasure MeasureTally(const ResultsState &r)
{
    TallyMeasure m;
    for (std::size_t k = 0; k < 4; ++k)
        m.nameWidth = std::max(m.nameWidth, Mod_Prop::GetShowLen(r.Prop_BaoInfo[0][k]));
    double maxGold = 0;
    int lines = 0, maxPart = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        if (r.Prop_ScoreGold[k] > 0) {
            maxGold = std::max(maxGold, r.Prop_ScoreGold[k]);
            lines += 2;
        }
        if (!r.Prop_BaoInfo[1][k].isEmpty()) {
            for (const QString &part : r.Prop_BaoInfo[1][k].split(u'|')) {
                maxPart = std::max(maxPart, Mod_Prop::GetShowLen(part));
                ++lines;
            }
        }
    }
    m.numberWidth = int(General::AmountText(maxGold).size());
    const int lineWidth = m.nameWidth + Mod_Prop::GetShowLen(kNameMark) + m.numberWidth + Mod_Prop::GetShowLen(kGold);
    m.width = (std::max(lineWidth, maxPart) + 4) * kColumnPx;
    m.height = lines <= 2 ? kPromptHeight : lines * kTallyLineHeight;
    return m;
}

void HideBackdrop(Client &c)
{
    if (c.results.boxBackdrop)
        c.results.boxBackdrop->hide();
}

// The dark panel under whatever of the phase is on show: the boxes still
// standing and the label. Opaque: the prompt's red and the tally's yellow
// lie over the finished hand's tiles, and through a panel that lets them
// show the text could not be read against their faces.
void ShowBackdrop(Client &c)
{
    MainForm &f = *c.form;
    ResultsState &r = c.results;
    QWidget *area = f.LbProp->parentWidget();
    QRect box;
    for (PictureImage *img : f.ImgProp)
        if (!img->isHidden() && img->parentWidget() == area)
            box |= img->geometry();
    if (!f.LbProp->isHidden())
        box |= f.LbProp->geometry();
    if (box.isEmpty() || !area)
        return;
    if (!r.boxBackdrop) {
        r.boxBackdrop = new QWidget(area);
        r.boxBackdrop->setObjectName(QStringLiteral("boxBackdrop"));
        r.boxBackdrop->setAttribute(Qt::WA_StyledBackground);
        r.boxBackdrop->setAttribute(Qt::WA_TransparentForMouseEvents);
        r.boxBackdrop->setStyleSheet(QStringLiteral("#boxBackdrop { background: rgb(0, 0, 0); border-radius: 8px; }"));
    }
    r.boxBackdrop->setGeometry(box.adjusted(-kBackdropMargin, -kBackdropMargin, kBackdropMargin, kBackdropMargin));
    r.boxBackdrop->show();
    Stacking::BringToFront(r.boxBackdrop);
    for (PictureImage *img : f.ImgProp)
        if (!img->isHidden())
            Stacking::BringToFront(img);
    if (!f.LbProp->isHidden())
        Stacking::BringToFront(f.LbProp);
}

// The phase's place: the panel with the prompt and the boxes, and the
// place where the tally's panel comes (taller than the prompt's with a
// few amounts), so that no window stands there when the amounts count up.
void TakePhasePlace(Client &c)
{
    ResultsState &r = c.results;
    if (!r.boxBackdrop || r.boxBackdrop->isHidden())
        return;
    const TallyMeasure m = MeasureTally(r);
    const QRect tally = DG::ToPixels(LabelPlace(c, QString(), m.width, m.height),
                                     DG::Unit(r.boxBackdrop->parentWidget()));
    r.boxPhasePlace =
        r.boxBackdrop->geometry() | tally.adjusted(-kBackdropMargin, -kBackdropMargin, kBackdropMargin, kBackdropMargin);
}

// The windows over the table that lie on the phase's place give way to it
// for the phase: a box out of sight cannot be chosen in its seconds, and a
// panel under a window shows only as a bare black band beside it. A
// window that waits for the player's answer (the quit prompt) stays.
void GiveWayToPanel(Client &c)
{
    ResultsState &r = c.results;
    const QRect place = Mod_Prop::BoxPhasePlace(c);
    if (place.isEmpty())
        return;
    for (QObject *child : c.form->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || !w->isWindow() || !w->isVisible() || PopupStack::IsAnswerWindow(w) ||
            !w->frameGeometry().intersects(place))
            continue;
        // A seat's video window is no pop-up: it keeps its own place, and
        // the video code knows whether its video is still on when the
        // panel goes.
        if (auto *seat = qobject_cast<SeatVideoWindow *>(w))
            VideoBoxes::PutSeatWindowAside(c, seat->Seat());
        else
            PopupClearance::PutAside(w);
        r.boxGaveWay.emplace_back(w);
    }
}

// Once the phase is over the pop-ups the player had opened come back where
// and as they were (those he opened meanwhile, at places of their own), and
// the seats' video windows where they stood; the sheet comes with the
// settlement.
void ComeBackAfterPanel(Client &c)
{
    ResultsState &r = c.results;
    r.boxPhasePlace = QRect();
    std::vector<QPointer<QWidget>> gaveWay;
    gaveWay.swap(r.boxGaveWay);
    for (const QPointer<QWidget> &w : gaveWay) {
        if (auto *seat = qobject_cast<SeatVideoWindow *>(w.data()))
            VideoBoxes::BringSeatWindowBack(c, seat->Seat());
        else if (w && w->isHidden() && w.data() != static_cast<QWidget *>(r.scoreForm.data()) &&
                 PopupClearance::Joined(w))
            ShowInPlace::Open(w, [&] { PopupClearance::Open(c, w); });
    }
}

// The phase's slides and pauses run one after another on a timer of their
// own, so the table keeps handling the link and the window meanwhile.
QTimer &MotionTimer(Client &c)
{
    ResultsState &r = c.results;
    if (!r.boxMotionTimer) {
        r.boxMotionTimer = new QTimer(c.form.get());
        r.boxMotionTimer->setSingleShot(true);
        Client *client = &c;
        QObject::connect(r.boxMotionTimer, &QTimer::timeout, r.boxMotionTimer,
                         [client] { Mod_Prop::RunBoxMotion(*client); });
    }
    return *r.boxMotionTimer;
}

void Queue(Client &c, std::function<void(Client &)> action, int waitMs = 0)
{
    c.results.boxMotion.emplace_back(std::move(action), waitMs);
}

// Starts the queue unless it is already on its way.
void Kick(Client &c)
{
    if (!c.results.boxMotionRunning && !MotionTimer(c).isActive())
        Mod_Prop::RunBoxMotion(c);
}

// Five steps from where the image stands when the slide begins to (x2, y2),
// each followed by a short wait.
void MoveStep(Client &c, int box, double x2, double y2)
{
    auto from = std::make_shared<QPointF>();
    Queue(c, [box, from](Client &c) { *from = {DG::Left(Box(c, box)), DG::Top(Box(c, box))}; });
    for (int i = 1; i <= kSlideSteps; ++i) {
        Queue(
            c,
            [box, from, x2, y2, i](Client &c) {
                const float dx = float(x2 - from->x()) / kSlideSteps;
                const float dy = float(y2 - from->y()) / kSlideSteps;
                DG::Move(Box(c, box), from->x() + double(float(i) * dx), from->y() + double(float(i) * dy));
            },
            kSlideStepMs);
    }
}

// A chosen box slides to the centre and goes (toCentre), or the box's image
// becomes the prize, which slides from the centre to the seat of `position`.
void MoveBao(Client &c, int box, bool toCentre, int position)
{
    const TreasureBoxLayout &l = c.results.boxLayout;
    if (toCentre) {
        Queue(c, [box](Client &c) {
            Box(c, box)->setEnabled(false);
            const int first = kBoxesInGroup * (box / kBoxesInGroup);
            for (int i = first; i < first + kBoxesInGroup; ++i) {
                PictureImage *img = Box(c, i);
                if (i != box && img->isVisible()) {
                    img->hide();
                    img->setEnabled(false);
                }
            }
        });
        MoveStep(c, box, Nearest(l.Prop_Centre[0] - l.Prop_BoxSize[0] / 2.0),
                 Nearest(l.Prop_Centre[1] - l.Prop_BoxSize[1] / 2.0));
        Queue(c, [box](Client &c) { Box(c, box)->hide(); });
    } else {
        Queue(c, [box](Client &c) {
            const TreasureBoxLayout &l = c.results.boxLayout;
            PictureImage *img = Box(c, box);
            // A spare image (another position's prize beside the own box)
            // was never a box: it keeps its colours, as the boxes do.
            img->SetPlainWhenDisabled(true);
            DG::Move(img, l.Prop_Centre[0] - l.Prop_PrizeSize[0] / 2.0, l.Prop_Centre[1] - l.Prop_PrizeSize[1] / 2.0,
                     l.Prop_PrizeSize[0], l.Prop_PrizeSize[1]);
            img->setPixmap(QPixmap::fromImage(l.Prop_PrizePicture));
            img->show();
            Stacking::BringToFront(img);
        });
        const auto &target = l.Prop_SeatTarget[std::size_t(position)];
        MoveStep(c, box, target[0], target[1]);
    }
}

// The settlement of the hand, once for the box phase.
void RunSheet(Client &c)
{
    if (!c.results.boxSheetPending)
        return;
    c.results.boxSheetPending = false;
    Operate::ShowSettlement(c);
}

// The tally's lines in the two-line message strip: joined with separators
// into as few strip lines as their width allows, so that none is cut where
// it can be helped (the chat log holds them all in any case).
void PostToStrip(Client &c, const QStringList &entries)
{
    if (entries.isEmpty())
        return;
    QListWidget *strip = c.form->Sysmsg[0];
    const QFontMetrics fm(strip->font());
    const int room = std::max(1, strip->viewport()->width() - 6);
    QStringList lines;
    for (const QString &entry : entries) {
        if (!lines.isEmpty() && fm.horizontalAdvance(lines.back() + kStripSeparator + entry) <= room)
            lines.back() += kStripSeparator + entry;
        else
            lines << entry;
    }
    for (const QString &line : lines)
        c.form->PostSystemMessage(line);
}

void StartTally(Client &c)
{
    ResultsState &r = c.results;
    MainForm &f = *c.form;
    // A tally needs a running timer and at least one step: anything less
    // would divide by zero or never reach the settlement.
    f.TimerProp->setInterval(std::max<int>(1, r.boxLayout.Prop_Timing[0]));
    r.Prop_TallyStep = 0;
    r.Prop_TallyOn = true;
    r.Prop_TipOn = false;
    r.Prop_TallySteps = std::max<int>(1, r.boxLayout.Prop_Timing[1]);
    Mod_Prop::ShowBaoPrize(c, -1);
    f.TimerProp->start();
}

// One line of the result in the chat log, which then shows its end.
void AddChatLine(Client &c, const QString &line)
{
    Forms::AddChatLogText(c, line, kChatColumns);
}

} // namespace

namespace Mod_Prop {

int BoxPick(double r)
{
    return int(Nearest(std::clamp(r, 0.0, 1.0) * 4.0));
}

int GetShowLen(const QString &text)
{
    int n = 0;
    for (const char32_t ch : text.toUcs4()) {
        const auto enc = Gbk::EncodeChar(ch);
        n += (enc && enc->size() == 2) ? 2 : 1;
    }
    return n;
}

int PlayBaoXiang(Client &c)
{
    ResultsState &r = c.results;
    MainForm &f = *c.form;
    f.LbProp->clear();
    r.Prop_BaoChs.fill(-1);

    std::size_t p = 0;
    while (p < 4 && !HasBox(r, p))
        ++p;
    if (p == 4) {
        Operate::ShowSettlement(c);
        if (PlugInRuns(c))
            InitShowNext(c, false);
        return 0;
    }
    r.boxSheetPending = true;
    r.boxOwnChoice = p == 0;

    QString prompt;
    if (r.boxOwnChoice) {
        if (r.Prop_GameDllState == PROP_BOXES)
            for (int i = 0; i < kBoxesInGroup; ++i)
                PlaceBox(c, i, true);
        prompt = kChoosePrompt;
    } else {
        std::mt19937 rng = General::ClockSeededRandom(c);
        int g = 0;
        for (std::size_t k = 1; k < 4; ++k) {
            if (!HasBox(r, k))
                continue;
            for (int i = kBoxesInGroup * g; i < kBoxesInGroup * (g + 1); ++i)
                PlaceBox(c, i, false);
            r.Prop_BaoChs[k] = kBoxesInGroup * g + BoxPick(std::generate_canonical<double, 32>(rng));
            ++g;
        }
        prompt = kWaitOthersPrompt;
    }
    ShowLabel(c, prompt + u'\n' + QString::number(kChoiceSeconds), GetShowLen(prompt) * kColumnPx,
              kPromptHeight, QColor(255, 0, 0));

    ShowBackdrop(c);
    TakePhasePlace(c);
    GiveWayToPanel(c);

    r.Prop_TipOn = false;
    r.Prop_BoxTicks = 0;
    r.Prop_BoxSeconds = kChoiceSeconds;
    r.boxStamp = c.clock.SecondsSinceMidnight();
    r.Prop_BoxCountdown = true;
    return 0;
}

void BoxCountdownTick(Client &c)
{
    ResultsState &r = c.results;
    if (!r.Prop_BoxCountdown)
        return;
    // A second is the clock's: the ticks run late while the table is busy,
    // and twenty of them would then hold a digit for seconds.
    r.Prop_BoxTicks = (r.Prop_BoxTicks + 1) % kTicksPerSecond;
    const double now = c.clock.SecondsSinceMidnight();
    const double since = now - r.boxStamp;
    if (since < 1.0 && since >= 0)
        return;
    r.boxStamp = now;
    r.Prop_BoxTicks = 0;
    --r.Prop_BoxSeconds;
    if (r.Prop_BoxChosen) {
        r.Prop_BoxCountdown = false;
        return;
    }
    const QString seconds = QString::number(r.Prop_BoxSeconds);
    // Waiting or choosing as the boxes were laid out: the own position's
    // box (by its name or its prize lines) is what offers the own choice.
    if (!r.boxOwnChoice) {
        c.form->LbProp->setText(kWaitPrompt + u'\n' + seconds);
        if (r.Prop_BoxSeconds <= kWaitEndsAt) {
            r.Prop_BoxCountdown = false;
            OpenBaoXiang(c, -1);
        }
    } else {
        c.form->LbProp->setText(kChoosePrompt + u'\n' + seconds);
        if (r.Prop_BoxSeconds <= 0) {
            r.Prop_BoxCountdown = false;
            std::mt19937 rng = General::ClockSeededRandom(c);
            OpenBaoXiang(c, BoxPick(std::generate_canonical<double, 32>(rng)));
        }
    }
}

void OpenBaoXiang(Client &c, int index)
{
    ResultsState &r = c.results;
    if (index < -1 || index >= kBoxesInGroup)
        return;
    if (index == -1) {
        for (std::size_t k = 1; k < 4; ++k)
            if (r.Prop_BaoChs[k] != -1)
                MoveBao(c, r.Prop_BaoChs[k], true, 0);
    } else {
        r.Prop_BaoChs[0] = index;
        MoveBao(c, index, true, 0);
    }
    Queue(c, [](Client &c) {
        for (const int box : c.results.Prop_BaoChs) {
            if (box != -1) {
                Box(c, box)->hide();
                Box(c, box)->setEnabled(false);
            }
        }
        if (c.results.Prop_GameDllState == PROP_BOXES)
            ShowGif(c, 1, true);
        StartTally(c);
    });
    Kick(c);
}

int ShowBaoPrize(Client &c, int step)
{
    ResultsState &r = c.results;
    TextLabel *lb = c.form->LbProp;
    if (step < 0) {
        const TallyMeasure m = MeasureTally(r);
        r.tallyNameWidth = m.nameWidth;
        r.tallyNumberWidth = m.numberWidth;
        r.Prop_TallyNames = r.Prop_BaoInfo[0];
        r.tallyCount.fill(0);
        r.tallyIncrement.fill(0);
        for (std::size_t k = 0; k < 4; ++k)
            if (r.Prop_ScoreGold[k] > 0)
                r.tallyIncrement[k] = float(r.Prop_ScoreGold[k] / r.Prop_TallySteps);
        ShowLabel(c, QString(), m.width, m.height, QColor(255, 255, 0));
        // The panel comes with the first amounts: an empty one would stand
        // over the table for a step with nothing on it.
        HideBackdrop(c);
        return 0;
    }

    if (step < r.Prop_TallySteps) {
        QStringList lines;
        for (std::size_t k = 0; k < 4; ++k) {
            if (r.Prop_ScoreGold[k] == 0)
                continue;
            lines << r.Prop_TallyNames[k] + kNameMark +
                         General::PadRight(General::AmountText(Nearest(r.tallyCount[k])), r.tallyNumberWidth) + kGold;
            r.tallyCount[k] += r.tallyIncrement[k];
        }
        lb->setText(lines.join(u'\n'));
        ShowBackdrop(c);
        return 0;
    }

    QString text;
    QStringList entries;
    const auto addLine = [&text](const QString &line) {
        if (!text.isEmpty())
            text += u'\n';
        text += line;
    };
    for (std::size_t k = 0; k < 4; ++k) {
        if (r.Prop_ScoreGold[k] != 0) {
            // Name and amount apart, each amount with its unit: the log
            // reads as the label does.
            const QString line = r.Prop_TallyNames[k] + kNameMark + General::AmountText(r.Prop_ScoreGold[k]) + kGold;
            AddChatLine(c, line);
            addLine(line);
            entries << line;
        }
        if (!r.Prop_BaoInfo[1][k].isEmpty()) {
            for (const QString &part : r.Prop_BaoInfo[1][k].split(u'|')) {
                addLine(part);
                AddChatLine(c, part);
                entries << part;
            }
        }
    }
    PostToStrip(c, entries);
    lb->setText(text);
    ShowBackdrop(c);
    return 0;
}

bool TallyTick(Client &c)
{
    ResultsState &r = c.results;
    if (!r.Prop_TallyOn)
        return false;
    if (++r.Prop_TallyStep < r.Prop_TallySteps) {
        ShowBaoPrize(c, r.Prop_TallyStep);
        c.form->TimerProp->start();
        return true;
    }
    r.Prop_TallyOn = false;
    r.Prop_TallyStep = 0;
    ShowBaoPrize(c, r.Prop_TallySteps);
    if (PlugInRuns(c))
        ShowGif(c, 1, false);
    // Every position with a box gets its prize at its own seat: the opened
    // box's image, or for the others beside an own box, a spare image.
    std::array<bool, 15> used{};
    for (const int box : r.Prop_BaoChs)
        if (box >= 0 && box < int(used.size()))
            used[std::size_t(box)] = true;
    for (std::size_t k = 0; k < 4; ++k) {
        if (!HasBox(r, k))
            continue;
        int image = r.Prop_BaoChs[k];
        if (image < 0) {
            for (int i = kBoxesInGroup; i < int(used.size()) && image < 0; ++i)
                if (!used[std::size_t(i)])
                    image = i;
            if (image < 0)
                continue;
            used[std::size_t(image)] = true;
        }
        MoveBao(c, image, false, int(k));
    }
    // The prizes and the tally rest a second; then the tally gives way to
    // the horse notice and the sheet (its lines stay in the chat log and
    // the strip).
    Queue(c, [](Client &) {}, kPauseMs);
    Queue(c, [](Client &c) {
        c.form->LbProp->hide();
        HideBackdrop(c);
        ComeBackAfterPanel(c);
        RunSheet(c);
        if (PlugInRuns(c))
            InitShowNext(c, false);
    });
    Kick(c);
    return true;
}

void RunBoxMotion(Client &c)
{
    ResultsState &r = c.results;
    if (r.boxMotionRunning)
        return;
    r.boxMotionRunning = true;
    while (!r.boxMotion.empty()) {
        auto [action, waitMs] = std::move(r.boxMotion.front());
        r.boxMotion.pop_front();
        action(c);
        if (waitMs > 0 && !r.boxMotion.empty()) {
            MotionTimer(c).start(waitMs);
            break;
        }
    }
    r.boxMotionRunning = false;
}

QRect BoxPhasePlace(const Client &c)
{
    const ResultsState &r = c.results;
    if (r.boxPhasePlace.isEmpty() || !r.boxBackdrop)
        return {};
    const QWidget *area = r.boxBackdrop->parentWidget();
    return {area->mapToGlobal(r.boxPhasePlace.topLeft()), r.boxPhasePlace.size()};
}

void HoldUntilBoxesGo(Client &c, QWidget *w)
{
    std::vector<QPointer<QWidget>> &held = c.results.boxGaveWay;
    if (w && std::find(held.begin(), held.end(), w) == held.end())
        held.emplace_back(w);
}

void UnloadBoxes(Client &c)
{
    HideBackdrop(c);
    for (std::size_t i = 1; i < c.form->ImgProp.size(); ++i) {
        PictureImage *img = c.form->ImgProp[i];
        img->hide();
        img->setEnabled(false);
        img->clear();
    }
}

void StopBoxPhase(Client &c, bool showPendingSheet)
{
    ResultsState &r = c.results;
    r.Prop_BoxCountdown = false;
    r.Prop_TallyOn = false;
    r.Prop_TallyStep = 0;
    r.boxMotion.clear();
    if (r.boxMotionTimer)
        r.boxMotionTimer->stop();
    if (!c.form)
        return;
    c.form->ImgProp[0]->hide();
    c.form->ImgProp[0]->setEnabled(false);
    UnloadBoxes(c);
    if (showPendingSheet) {
        ComeBackAfterPanel(c);
    } else {
        r.boxPhasePlace = QRect();
        for (const QPointer<QWidget> &w : r.boxGaveWay)
            PopupClearance::Forget(w);
        r.boxGaveWay.clear();
    }
    // The hand's totals and the next-hand countdown come with the sheet: a
    // phase cut short shows it now, unless the program is closing.
    if (showPendingSheet)
        RunSheet(c);
    else
        r.boxSheetPending = false;
}

void ShowGif(Client &c, int kind, bool show)
{
    if (PlugInRuns(c) && c.results.Prop_Dll)
        c.results.Prop_Dll->ShowGif(kind, show);
}

void InitShowNext(Client &c, bool next)
{
    if (PlugInRuns(c) && c.results.Prop_Dll)
        c.results.Prop_Dll->InitShowNext(next);
}

} // namespace Mod_Prop

void MainForm::ImgProp_Click(int Index)
{
    Client &c = client_;
    ResultsState &r = c.results;
    if (r.Prop_GameDllState != PROP_BOXES) {
        Mod_Prop::UnloadBoxes(c);
        return;
    }
    // Only the own boxes, and only while the choice is open: a second
    // click, or one after the countdown picked, opens nothing.
    if (r.Prop_BoxChosen || !r.Prop_BoxCountdown || !r.boxOwnChoice || Index < 0 || Index >= kBoxesInGroup)
        return;
    r.Prop_BoxChosen = true;
    Mod_Prop::OpenBaoXiang(c, Index);
}

void MainForm::TimerProp_Timer()
{
    Client &c = client_;
    TimerProp->stop();
    if (Mod_Prop::TallyTick(c))
        return;
    ResultsState &r = c.results;
    if (r.Prop_TipOn) {
        if (++r.Prop_TipTicks == r.Prop_TipTime) {
            LbProp->clear();
            LbProp->hide();
            r.Prop_TipTicks = 0;
            r.Prop_TipOn = false;
            return;
        }
    }
    // Once started the timer keeps ticking until a tip or a tally ends.
    TimerProp->start();
}
