#include "standin_props.h"

#include "bank_window.h"
#include "prop_frames.h"
#include "prop_pictures.h"
#include "results/treasure_boxes.h"

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kF1 = 112, kF6 = 117;
constexpr std::int32_t kTipColour = 0xC00000;  // blue: RGB(0, 0, 192), red in the low byte

const char *const kPropNames[] = {"鲜花", "鸡蛋", "喇叭", "护身符", "双倍卡"};

} // namespace

StandinProps::StandinProps() = default;

StandinProps::~StandinProps()
{
    delete bank_.data();
}

bool StandinProps::Initdll(QString &, QString &, const QString &, QWidget *window, const QString &, PropsPlugin *,
                           int &layout, int &initArg)
{
    mode_ = initArg & 0xF;
    // A new start is a plug-in in order again.
    withholdScores_ = refusePlayers_ = false;
    rng_.seed(std::uint32_t(initArg >> 4) + 1);
    layout_ = layout == 2 ? 2 : 1;
    window_ = window;
    if (items_.empty())
        for (const char *name : kPropNames)
            items_.push_back({QString::fromUtf8(name), int(rng_() % 9) + 1});
    return mode_ != RefuseStart;
}

bool StandinProps::GetBaoInfo(TreasureBoxLayout &l)
{
    // The large table's pixels, scaled for the small one.
    const double k = layout_ == 2 ? 0.78125 : 1.0;
    const auto s = [k](double v) { return std::int32_t(v * k); };
    // The table's ready marks keep their 41 x 49 pixels on the small table
    // too, so everything here keeps clear of them at either scale: the
    // prompt (50 pixels high, its panel 8 more round it) and the boxes lie
    // between the left and the right seat's marks, left of the top one's
    // and above the own one's. Each prize rests until the next deal where
    // its seat has nothing at the hand's end, at either scale: no tile of a
    // hand, meld, one-tile kong or river, no name, coins or avatar, no
    // mark, none of the controls. The own one on the wooden strip below
    // the own hand, above the own name; the left one below that player's
    // avatar, beside its ready mark; the top one below that player's hand,
    // left of its ready mark, clear of the tally the prizes leave from; the
    // right one at the table's right edge below that player's tiles. At 60
    // pixels the own one reached the own name: 48 fit there.
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 5; ++i)
            l.Prop_BoxPos[std::size_t(5 * g + i)] = {s(175 + 140 * i), s(245 + 95 * g)};
    l.Prop_Centre = {s(512), s(360)};
    // By screen position: own (bottom), left, top, right.
    l.Prop_SeatTarget = {{{s(200), s(646)}, {s(5), s(115)}, {s(780), s(176)}, {s(974), s(600)}}};
    l.Prop_LabelPos = {s(512), s(176)};
    l.Prop_Timing = {100, 20};
    l.Prop_BoxSize = {s(105), s(65)};
    l.Prop_BoxPicture = prop_pictures::Box(l.Prop_BoxSize[0], l.Prop_BoxSize[1]);
    l.Prop_PrizeSize = {s(48), s(48)};
    l.Prop_PrizePicture = prop_pictures::Prize(l.Prop_PrizeSize[0], l.Prop_PrizeSize[1]);
    return mode_ == WithBoxes;
}

bool StandinProps::SetUserinfo(QString &nickName, QString &, std::uint8_t &seatMask, int &position, bool,
                               std::uint8_t &, QString &, QString &)
{
    if (mode_ == RefusePlayers || refusePlayers_)
        return false;
    if (position < 0 || position > 3)
        return true;
    names_[std::size_t(position)] = nickName;
    masks_[std::size_t(position)] = seatMask;
    return true;
}

void StandinProps::ClearUser(int position)
{
    if (position < 1 || position > 3)
        return;
    names_[std::size_t(position)].clear();
    masks_[std::size_t(position)] = 0;
}

void StandinProps::Rec_MSG(Frame &frame)
{
    ++framesTaken_;
    switch (frame[prop_frames::kCmdAt]) {
    case prop_frames::kEvent: OnEvent(frame); return;
    case prop_frames::kAnswer: {
        const QString text = prop_frames::TextOf(frame);
        if (!text.isEmpty())
            Queue({PROPMSG_TEXT, QStringLiteral("【道具】") + text, {}, {}, {}});
        return;
    }
    case prop_frames::kScore: OnScore(frame); return;
    case prop_frames::kChat: {
        const std::uint32_t mark = prop_frames::MarkOf(frame);
        const QString text = prop_frames::ChatTextOf(frame);
        if ((mark == prop_frames::kMarkA || mark == prop_frames::kMarkB) && !text.isEmpty())
            Queue({PROPMSG_TEXT, QStringLiteral("【道具广播】") + text, {}, {}, {}});
        return;
    }
    default: return;  // frames the plug-in has no use for
    }
}

void StandinProps::OnEvent(const Frame &frame)
{
    bytes::Reader r(frame);
    const int action = r.U8(prop_frames::kActionAt).value_or(0xFF);
    const int arg = r.U8(prop_frames::kArgAt).value_or(0);
    const QString text = prop_frames::TextOf(frame);
    Message m;
    switch (action) {
    case SayText:
        m.kind = PROPMSG_TEXT;
        m.text = text;
        break;
    case ShowTip: {
        const double k = layout_ == 2 ? 0.78125 : 1.0;
        m.kind = PROPMSG_TIP;
        m.text = text;
        m.values = {std::int32_t(360 * k), std::int32_t(32 * k), std::int32_t(332 * k), std::int32_t(300 * k)};
        // Shown for 30 ticks of 100 ms, 15 points, centred.
        m.values2 = {100, 30, 15, kTipColour, 2};
        break;
    }
    case SendPacket: {
        m.kind = PROPMSG_PACKET;
        m.packet[prop_frames::kCmdAt] = prop_frames::kAnswer;
        prop_frames::PutText(m.packet, text.isEmpty() ? QStringLiteral("查询道具") : text);
        break;
    }
    case Whisper:
    case PressKey:
    case ShowCard:
        m.kind = action == Whisper ? PROPMSG_WHISPER : action == PressKey ? PROPMSG_KEY : PROPMSG_CARD;
        m.text = QString::number(arg);
        break;
    default: return;
    }
    Queue(std::move(m));
}

void StandinProps::OnScore(const Frame &frame)
{
    bytes::Reader r(frame);
    gold_ = {};
    for (std::size_t p = 0; p < 4; ++p) {
        const int s = masks_[p] == 1 ? 0 : masks_[p] == 2 ? 1 : masks_[p] == 4 ? 2 : masks_[p] == 8 ? 3 : -1;
        if (s >= 0)
            gold_[p] = r.U32LE(prop_frames::kGoldAt + 4 * std::size_t(s)).value_or(0);
    }
    scoreIn_ = true;
    scoreAsks_ = 0;
}

int StandinProps::CheckSendBuff()
{
    return int(outbox_.size());
}

void StandinProps::GetSendBuff(QImage &, QString &text, Frame &packet, int &kind, std::vector<std::int32_t> &values,
                               std::array<std::int32_t, 5> &values2)
{
    if (outbox_.empty())
        return;
    Message m = std::move(outbox_.front());
    outbox_.pop_front();
    kind = m.kind;
    text = m.text;
    if (m.kind == PROPMSG_PACKET)
        packet = m.packet;
    if (m.kind == PROPMSG_TIP) {
        values = m.values;
        values2 = m.values2;
    }
}

int StandinProps::GetScoreInfo(std::array<QString, 4> &lines, std::array<double, 4> &gold,
                               std::array<std::array<QString, 4>, 2> &boxInfo)
{
    // The first question finds the lines still being made, as a plug-in
    // that asks its own server would.
    if (withholdScores_ || !scoreIn_ || scoreAsks_++ == 0)
        return 0;
    for (std::size_t p = 0; p < 4; ++p) {
        gold[p] = gold_[p];
        // Each part ends in eight characters naming the sheet list's colour:
        // blue, RGB(0, 0, 192), red in the low byte.
        lines[p] = gold_[p] > 0 ? QStringLiteral("道具奖励 +%1 金币&hC00000").arg(gold_[p]) : QString();
        boxInfo[0][p].clear();
        boxInfo[1][p].clear();
        if (mode_ == WithBoxes && gold_[p] > 0) {
            boxInfo[0][p] = names_[p].isEmpty() ? QStringLiteral("玩家%1").arg(p) : names_[p];
            boxInfo[1][p] = QStringLiteral("宝箱奖励|%1 金币").arg(gold_[p]);
        }
    }
    scoreIn_ = false;
    return 1;
}

bool StandinProps::ShowQvVideo(int, bool, int)
{
    return false;  // no cards over the video boxes
}

bool StandinProps::Ainit(const QString &)
{
    return true;
}

// The hand's rows are in; the score frame came before them.
void StandinProps::InitShowEnd() {}

void StandinProps::InitShowNext(bool flag)
{
    if (flag) {
        gold_ = {};
        scoreIn_ = false;
    }
}

void StandinProps::InitExit(int &code)
{
    lastExitCode_ = code;
    outbox_.clear();
    delete bank_.data();
}

void StandinProps::rec_state(int kind, bool &flag, int)
{
    if (kind == PROPSTATE_LINK)
        linkUp_ = flag;
}

void StandinProps::SetKeyDown(int &keyCode)
{
    // F1 is the table's; F2 to F6 use the props of the bank's rows.
    if (keyCode <= kF1 || keyCode > kF6)
        return;
    const std::size_t row = std::size_t(keyCode - kF1 - 1);
    if (row >= items_.size())
        return;
    BankWindow::Item &item = items_[row];
    const QString name = item.name;
    if (item.count <= 0) {
        Queue({PROPMSG_TEXT, QStringLiteral("您的道具「%1」已用完").arg(name), {}, {}, {}});
        return;
    }
    --item.count;
    if (bank_)
        bank_->Show(items_);
    Queue({PROPMSG_TEXT, QStringLiteral("您使用了道具：%1，还剩 %2 个").arg(name).arg(item.count), {}, {}, {}});
    Message packet;
    packet.kind = PROPMSG_PACKET;
    packet.packet[prop_frames::kCmdAt] = prop_frames::kAnswer;
    prop_frames::PutText(packet.packet, QStringLiteral("使用%1").arg(name));
    Queue(std::move(packet));
}

double StandinProps::Scale() const
{
    // The table is drawn for 1024 x 768 and shrinks as a whole on a smaller
    // screen: its window's width tells by how much.
    if (!window_ || window_->width() <= 0)
        return 1.0;
    return std::min(1.0, window_->width() / 1024.0);
}

void StandinProps::setbankstate(int state)
{
    if (state == 2) {
        if (bank_)
            bank_->hide();
        return;
    }
    if (state != 0)
        return;
    // The bank button opens the bank, and closes it when it is open.
    if (bank_ && bank_->isVisible()) {
        bank_->hide();
        return;
    }
    if (!bank_)
        bank_ = new BankWindow(window_, items_, Scale());
    // At the table's right edge, clear of the centre where tips and boxes go
    // (on the small table too).
    if (window_) {
        const double s = Scale();
        bank_->move(window_->mapToGlobal(
            QPoint(window_->width() - bank_->width() - int(std::lround(10 * s)), int(std::lround(60 * s)))));
    }
    bank_->show();
    bank_->raise();
}

void StandinProps::Queue(Message m)
{
    outbox_.push_back(std::move(m));
}
