#include "window/player_card.h"

#include "client.h"
#include "link/user_info.h"
#include "table/text_helpers.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/popup_place.h"
#include "window/popup_scale.h"
#include "window/table_controls.h"
#include "window/window_art.h"

#include <cmath>

namespace DG = DesignGeometry;

namespace {

constexpr int kWidth = 220, kHeight = 330;
constexpr int kFirstRowTop = 40, kRowStep = 32;
constexpr int kCaptionLeft = 24, kValueLeft = 128;
const QColor kCaptionColour(255, 226, 140);

const char16_t *const kCaptions[9] = {u"玩家昵称", u"性    别", u"所 在 地", u"积    分", u"信 用 度",
                                      u"登录次数", u"掉线次数", u"胜场次数", u"败场次数"};

TextLabel *RowLabel(QWidget *parent, int left, int row, int width, const QColor &colour)
{
    auto *label = new TextLabel(parent);
    label->setFont(ControlSetup::SongFont(12));
    ControlSetup::SetForeColour(label, colour);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(left, kFirstRowTop + row * kRowStep, width, 20);
    return label;
}

} // namespace

Information::Information(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                          Qt::X11BypassWindowManagerHint)
{
    // The card only tells: it stands over the very picture that shows it,
    // and a click there is for the picture (a whisper to that player), not
    // swallowed by the card. A window manager would put the card in a
    // frame of its own, which lets no click through however the card is
    // shaped, and place it as it likes: the card stays out of its hands,
    // as a tip does.
    // Opaque: this system has no see-through windows for its pop-ups.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Information"));
    setFixedSize(kWidth, kHeight);
    WindowArt::ShowAsBackground(this, QStringLiteral("player_card"));
    for (std::size_t row = 0; row < Inf.size(); ++row) {
        Caption[row] = RowLabel(this, kCaptionLeft, int(row), kValueLeft - kCaptionLeft - 4, kCaptionColour);
        Caption[row]->setText(QString::fromUtf16(kCaptions[row]));
        Inf[row] = RowLabel(this, kValueLeft, int(row), kWidth - kValueLeft - 12, Qt::white);
    }
    hide();
}

void Information::Fill(const UserRecord &user)
{
    Inf[0]->setText(user.NickName);
    Inf[1]->setText(user.Sex != 0 ? QStringLiteral("男") : QStringLiteral("女"));
    Inf[2]->setText(user.Location);
    Inf[3]->setText(General::AmountText(user.Points));
    Inf[4]->setText(General::AmountText(user.Credit));
    Inf[5]->setText(QString::number(user.Logins));
    Inf[6]->setText(QString::number(user.Drops));
    Inf[7]->setText(QString::number(user.Wins));
    Inf[8]->setText(QString::number(user.Losses));
    // Each value takes the room its text needs.
    for (TextLabel *value : Inf)
        value->adjustSize();
}

namespace PlayerCard {

Information &Form(Client &c)
{
    if (!c.form->information) {
        c.form->information = new Information(c.form.get());
        PopupScale::FollowLayout(c.form->information, c.window.sx);
    }
    return *c.form->information;
}

bool Loaded(const Client &c)
{
    return c.form && !c.form->information.isNull();
}

bool Shown(const Client &c)
{
    return Loaded(c) && c.form->information->isVisible();
}

void Hide(Client &c)
{
    c.window.cardUnasked = false;
    if (Shown(c))
        c.form->information->hide();
}

void Close(Client &c)
{
    if (!Loaded(c))
        return;
    c.window.cardUnasked = false;
    Information *card = c.form->information.data();
    card->hide();
    card->deleteLater();
    c.form->information.clear();
}

QPointF PlaceTw(const Client &c, int i)
{
    const MainForm &f = *c.form;
    const QRectF window = f.WindowTw();
    const double x0 = window.left() + f.Pic1LeftTw();
    const double y0 = window.top() + f.Pic1TopTw();
    const double w = f.Pic1WidthTw();
    const double h = f.Pic1HeightTw();
    if (i == 0)
        return {x0, y0 + (c.window.SmallScreen() ? 0.30 : 0.42) * h};
    // A whole number of twips, a third of it with the remainder dropped.
    const auto across = static_cast<long long>(std::nearbyint((i - 1) * w));
    return {x0 + double(across / 3), y0 + 0.11 * h};
}

} // namespace PlayerCard
