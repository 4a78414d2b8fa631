#include "window/speak_box.h"

#include "client.h"
#include "table/resource_pictures.h"
#include "window/colour_value.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/popup_clearance.h"
#include "window/popup_place.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <array>
#include <optional>
#include <vector>

namespace {

using DesignGeometry::kTw;
const QString kCaption = QStringLiteral("speakbox");
const QString kTagProperty = QStringLiteral("Tag");
constexpr int kFirstBubblePicture = 511;
// The design's timer asks for 1 ms, but ran at the pace of the system's
// timer events, about 16 ms; at a true 1 ms a phrase would be gone in a
// third of a second, before anyone could read it.
constexpr int kFadeTickMs = 16;
const QColor kPhraseColour(60, 30, 10);
// Pixels of the large table kept between the right bubble and the plaque.
constexpr double kPlaqueGap = 4;

// The design's places, in twips of the table window (times sx, sy).
struct Place {
    double left, top;            // the bubble while shown
    bool leavesUpwards;          // positions 2, 3 come from above, 0, 1 from the left
    double labelLeft, labelTop;  // the phrase inside the bubble
};
constexpr std::array<Place, 4> kPlaces{{
    {1500, 8550, false, 260, 180},
    {1050, 3000, false, 570, 350},
    {6150, 1050, true, 450, 620},
    {11400, 3000, true, 270, 470},
}};

bool ValidPosition(int position) { return position >= 0 && position < int(kPlaces.size()); }

QString TagOf(int position) { return QStringLiteral("speak") + QString::number(position); }

// The left edge of the wild-tile plaque and of the clock under it, less a
// small gap, in screen twips.
double PlaqueLeftTw(const Client &c)
{
    const MainForm &f = *c.form;
    const double left = std::min(DesignGeometry::Left(f.LaiZi), DesignGeometry::Left(f.Time_Img));
    return f.WindowTw().left() + f.Pic1LeftTw() + (left - kPlaqueGap * c.window.sx) * kTw;
}

// Where the bubble `w` of `seat` shows, in screen twips. The own one ends
// above the own hand: at its design place it lay over the first tiles for
// as long as it showed. The right one ends left of the wild-tile plaque and
// the clock: at its design place it lay over both, through the player's
// own turn too.
QPointF ShownTw(const Client &c, QSize size, int seat)
{
    const Place &p = kPlaces[std::size_t(seat)];
    const QRectF table = c.form->WindowTw();
    QPointF at(table.left() + p.left * c.window.sx, table.top() + p.top * c.window.sy);
    if (seat == 0)
        at.setY(std::min(at.y(), PopupPlace::OwnHandTopTw(c) - size.height() * kTw));
    if (seat == 3)
        at.setX(std::min(at.x(), PlaqueLeftTw(c) - size.width() * kTw));
    return at;
}

QPointF ShownTw(const Client &c, const QWidget *w, int seat)
{
    return ShownTw(c, w->size(), seat);
}

// Where the bubble of `seat` shows, in pixels on the screen, whether it
// was made yet or not: the size of its picture.
QRect ShownPlace(const Client &c, int seat)
{
    QImage picture;
    if (const auto bytes = Image_Resource::LoadResData(Mod_SpeakBox::BubblePicture(seat), u"GIF"))
        picture.loadFromData(*bytes);
    const QPointF at = ShownTw(c, picture.size(), seat);
    return {QPoint(int(std::lround(at.x() / kTw)), int(std::lround(at.y() / kTw))), picture.size()};
}

// Off the screen on the side the bubble comes from and leaves by, `times`
// its own size beyond the edge.
QPointF OffScreenTw(const Client &c, const QWidget *w, int seat, int times)
{
    const QPointF shown = ShownTw(c, w, seat);
    if (kPlaces[std::size_t(seat)].leavesUpwards)
        return {shown.x(), -times * w->height() * kTw};
    return {-times * w->width() * kTw, shown.y()};
}

} // namespace

frmSpeakBox::frmSpeakBox(Client &client, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), client_(client)
{
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    labPhrase = new QLabel(this);
    labPhrase->setFont(ControlSetup::SongFont(10.5));
    ControlSetup::SetForeColour(labPhrase, kPhraseColour);
    labPhrase->setWordWrap(true);
    labPhrase->setAlignment(Qt::AlignCenter);
    labPhrase->resize(140, 50);
    tmrFadeIn = new QTimer(this);
    tmrFadeIn->setObjectName(QStringLiteral("tmrFadeIn"));
    tmrFadeIn->setInterval(kFadeTickMs);
    connect(tmrFadeIn, &QTimer::timeout, this, &frmSpeakBox::tmrFadeIn_Timer);
}

void frmSpeakBox::MoveToStart(int seat)
{
    if (!ValidPosition(seat))
        return;
    const QPointF at = OffScreenTw(client_, this, seat, 1);
    PopupPlace::MoveTw(this, at.x(), at.y());
    const Place &p = kPlaces[std::size_t(seat)];
    labPhrase->move(int(std::lround(p.labelLeft * client_.window.sx / kTw)),
                    int(std::lround(p.labelTop * client_.window.sy / kTw)));
}

void frmSpeakBox::showMe(int seat, const QString &phrase, int perc, int fadeIn, int fadeOut, int showTime)
{
    if (ValidPosition(seat)) {
        const QPointF at = ShownTw(client_, this, seat);
        PopupPlace::MoveTw(this, at.x(), at.y());
    }
    boxSeat_ = seat;
    perc_ = perc;
    fadeIn_ = fadeIn;
    fadeOut_ = fadeOut;
    showTime_ = showTime;
    labPhrase->setText(phrase);
    tmrFadeIn->start();
    // The opacity stays as it is until the first tick.
    fadeCounter_ = 0;
}

void frmSpeakBox::tmrFadeIn_Timer()
{
    fadeCounter_ += fadeIn_;
    if (fadeCounter_ < perc_)
        Mod_SpeakBox::SetFormAlpha(this, fadeCounter_);
    if (fadeCounter_ > perc_ + showTime_) {
        perc_ -= fadeOut_;
        Mod_SpeakBox::SetFormAlpha(this, perc_);
        if (perc_ <= 1) {
            tmrFadeIn->stop();
            labPhrase->clear();
            if (ValidPosition(boxSeat_)) {
                const QPointF away = OffScreenTw(client_, this, boxSeat_, 2);
                // Only the edge it leaves by moves.
                const QRectF now = PopupPlace::GeometryTw(this);
                if (kPlaces[std::size_t(boxSeat_)].leavesUpwards)
                    PopupPlace::MoveTw(this, now.left(), away.y());
                else
                    PopupPlace::MoveTw(this, away.x(), now.top());
            }
            // Out of sight for certain: a window manager keeps a window
            // that lies off the screen on it, and a bare display shows
            // the edge a rounding leaves.
            hide();
        }
    }
}

namespace Mod_SpeakBox {

int BubblePicture(int position) { return kFirstBubblePicture + position; }

frmSpeakBox *FindSpeakBox(Client &c, int position)
{
    const QString tag = TagOf(position);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Only this client's bubbles: tests run several clients in turn.
        if (w->parentWidget() != c.form.get() || w->property("Tag").toString() != tag)
            continue;
        if (auto *box = qobject_cast<frmSpeakBox *>(w))
            return box;
    }
    return nullptr;
}

QRegion ShapeRegion(const QImage &picture, QRgb keyColour)
{
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb key = keyColour & 0xFFFFFF;
    const int W = img.width() - 1;
    const int H = img.height() - 1;
    QRegion region;
    for (int y = 0; y <= H; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        int start = -1;
        for (int x = 0; x <= W; ++x) {
            const bool isKey = (row[x] & 0xFFFFFF) == key;
            if (!isKey && start == -1)
                start = x;
            if (start != -1 && (isKey || x == W)) {
                region += QRect(start, y, x - start, 1);
                start = -1;
            }
        }
    }
    return region;
}

bool MakeShapedForm(Client &c, frmSpeakBox *w, int position, std::int32_t &keyColour)
{
    if (!w || !ValidPosition(position) || FindSpeakBox(c, position))
        return false;
    w->setProperty("Tag", TagOf(position));
    const int id = BubblePicture(position);
    Image_Resource::LoadResPicture(id, "GIF", w);
    QImage picture;
    if (const auto bytes = Image_Resource::LoadResData(id, u"GIF"))
        picture.loadFromData(*bytes);
    w->hide();
    if (picture.isNull())
        return true;  // no picture: a plain square bubble
    w->setFixedSize(picture.size());
    if (keyColour < 1) {
        const QRgb corner = picture.pixel(0, 0);
        keyColour = Colours::ToColourValue(QColor(corner));
    }
    w->setMask(ShapeRegion(picture, Colours::FromColourValue(keyColour).rgb()));
    return true;
}

void CreateSpeakBox(Client &c, int position)
{
    if (!c.form || !ValidPosition(position))
        return;
    auto *box = new frmSpeakBox(c, c.form.get());
    std::int32_t key = 0;
    if (!MakeShapedForm(c, box, position, key)) {
        delete box;
        return;
    }
    box->labPhrase->setText(QStringLiteral("  "));
    box->MoveToStart(position);
    SetTopMost(box, true);
    // Made hidden at its start place: the phrase shows it.
}

bool SetFormAlpha(QWidget *w, int opacity)
{
    if (!w || opacity < 0 || opacity > 255)
        return false;
    // Without a compositor the window system ignores it: the bubble shows
    // opaque.
    w->setWindowOpacity(opacity / 255.0);
    if (auto *box = qobject_cast<frmSpeakBox *>(w))
        box->SetAlpha(opacity);
    return true;
}

void SetTopMost(QWidget *w, bool onTop)
{
    if (!w || w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // A change of flags takes the window down; a shown one comes back.
    const bool shown = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown)
        w->show();
}

void ShowPhraseBubble(Client &c, int position, const QString &phrase)
{
    CreateSpeakBox(c, position);
    frmSpeakBox *box = FindSpeakBox(c, position);
    if (!box)
        return;
    box->showMe(position, phrase, 210, 8, 4, 2000);
    // Over a pop-up the player opened (the sheet he reads, the chat log)
    // it hid the lines he was reading: it shows beside them and clear of
    // the other seats' bubbles, or, where the table has no room for it, not at all (the
    // phrase is in the chat log and the strip, and its voice plays).
    std::vector<QRect> others;
    for (int p = 0; p < int(kPlaces.size()); ++p)
        if (p != position)
            others.push_back(ShownPlace(c, p));
    const std::optional<QPoint> spot = PopupClearance::ClearOfOpen(c, QRect(box->pos(), box->size()), others);
    if (!spot) {
        box->tmrFadeIn->stop();
        box->hide();
        return;
    }
    box->move(*spot);
    box->show();
}

void UnloadSpeakBoxes(Client &c)
{
    for (int position = 0; position < int(kPlaces.size()); ++position)
        delete FindSpeakBox(c, position);
}

} // namespace Mod_SpeakBox
