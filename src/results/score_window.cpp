#include "results/score_window.h"

#include "client.h"
#include "results/list_lines.h"
#include "results/sheet_fit.h"
#include "table/resource_pictures.h"
#include "window/colour_value.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/popup_clearance.h"
#include "window/popup_place.h"
#include "window/popup_scale.h"
#include "window/table_controls.h"
#include "window/window_art.h"

#include <QListWidget>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVariant>

#include <algorithm>

namespace DG = DesignGeometry;

namespace {

using DesignGeometry::kTw;
constexpr double kWidthTw = 9585, kHeightTw = 7200;
// The upper lists (the hand's lines) and the lower boxes (the final
// amounts); a shortened sheet takes its height off the upper lists' foot.
constexpr double kUpperTopTw = 1320, kUpperHeightTw = 4890;
constexpr double kLowerTopTw = 6360, kLowerHeightTw = 750;
constexpr double kColumnLeftTw[4] = {120, 2520, 4920, 7320};
constexpr double kNameLeftTw[4] = {840, 3240, 5640, 8040};
constexpr double kNameWidthTw = 1380;
constexpr double kNameTopTw = 555, kNameHeightTw = 330;

const QColor kNameColour(255, 255, 128);
const QColor kListBack(255, 192, 128);

// Holds a flag set for as long as it lives, then puts back what it was.
class Guard {
public:
    explicit Guard(bool &flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Guard() { flag_ = was_; }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;

private:
    bool &flag_;
    bool was_;
};

// The sheet reads as a sheet: the line that the lists keep selected
// together lines up their columns but is drawn like every other line, with
// no selection bar, focus frame or hover shade.
class SheetLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain(option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        QStyledItemDelegate::paint(p, plain, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A rule reaches across the list as it is, as many '=' as fit.
        if (SheetFit::IsRule(option->text)) {
            const QFontMetrics metrics(option->font);
            const int room = option->rect.width() - 6;
            option->text = QString(std::max(3, room / std::max(1, metrics.horizontalAdvance(QLatin1Char('=')))),
                                   QLatin1Char('='));
        }
    }
};

} // namespace

Score::Score(Client &client, QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), client_(client)
{
    // Shown after every hand: the keys stay with the table.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("战绩板"));
    setVisible(false);
    // Where it opens clear of the claim buttons and the hand only shorter,
    // it gives up the foot of its lists (which scroll), its text at its
    // size.
    PopupClearance::Join(this);
    PopupScale::MayShorten(this, kHeightTw - kUpperHeightTw);
    // The places below are the design's twips.
    DG::SetUnit(this, kTw);
    WindowArt::ShowAsBackground(this, QStringLiteral("score_board"));
    PopupPlace::ResizeTw(this, kWidthTw, kHeightTw);

    for (std::size_t i = 0; i < 4; ++i) {
        Tou[i] = new PictureImage(this);
        Tou[i]->SetStretch(true);
        DG::Set(Tou[i], {kColumnLeftTw[i], 480, 675, 615});

        ID[i] = new FittedLabel(this);
        ID[i]->setFont(ControlSetup::SongFont(10.5, true));
        ControlSetup::SetForeColour(ID[i], kNameColour);
        ID[i]->setText(QStringLiteral("玩家%1").arg(i));
        // The name has the header cell's width right of the avatar: in
        // the design's 570 twips a four-character name was cut on the
        // small layout, even in the smallest font. It is as tall as its
        // letters with their descenders: in the design's 210 twips they
        // were cut ("player1" read "plaver1").
        DG::Set(ID[i], {kNameLeftTw[i], kNameTopTw, kNameWidthTw, kNameHeightTw});
    }
    for (std::size_t k = 0; k < State.size(); ++k) {
        auto *list = new QListWidget(this);
        State[k] = list;
        list->setFont(ControlSetup::SongFont(9, true));
        ControlSetup::SetBackColour(list, kListBack);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setItemDelegate(new SheetLineDelegate(list));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ListLines::ScrollByLines(list);
        foreColor_[k] = Colours::ToColourValue(list->palette().color(QPalette::Text));
        const bool upper = k < 4;
        DG::Set(list, {kColumnLeftTw[k % 4], upper ? kUpperTopTw : kLowerTopTw, 2175,
                       upper ? kUpperHeightTw : kLowerHeightTw});

        const int index = int(k);
        connect(list, &QListWidget::itemClicked, this, [this, index] { State_Click(index); });
        connect(list, &QListWidget::currentRowChanged, this, [this, index] { State_Click(index); });
        connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, index] { State_Scroll(index); });
        // The player's own scrolling (the wheel, the bar), not the list's
        // keeping its place as it is laid out.
        connect(list->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { showEnd_ = false; });
    }
    const double markLeftTw[2] = {8880, 9240};
    for (std::size_t i = 0; i < Image1.size(); ++i) {
        Image1[i] = new PictureImage(this);
        Image1[i]->SetStretch(true);
        DG::Set(Image1[i], {markLeftTw[i], 120, 375, 375});
        WindowArt::SetHandPointer(Image1[i]);
        const int index = int(i);
        connect(Image1[i], &PictureImage::clicked, this, [this, index] { Image1_Click(index); });
    }
}

void Score::Form_Load()
{
    // It keeps its design size on the smaller table too: shrunk with the
    // table, its lines came out too small to read (digits 8 pixels tall).
    // Where it finds no room (above the own hand, beside the claim
    // buttons), it gives up height, its upper lists scrolling, before its
    // letters' size.
    PopupScale::FollowLayout(this, 1.0);
    // No see-through windows here: the board is drawn opaque.
    PopupPlace::OverTable(client_, this);
}

void Score::Image1_Click(int)
{
    hide();
}

void Score::State_Click(int Index)
{
    Synchronise(Index);
}

void Score::State_Scroll(int Index)
{
    Synchronise(Index);
}

void Score::Synchronise(int k)
{
    // Setting a line or a scroll position reports itself like a click or a
    // scroll by the player; those reports must not start a pass of their
    // own, or the other lists would pull the clicked one along.
    if (synchronising_ || k < 0 || k >= int(State.size()))
        return;
    Guard guard(synchronising_);
    const int lists = int(State.size());
    const QListWidget *source = State[std::size_t(k)];
    const auto follow = [&](int i) {
        QListWidget *list = State[std::size_t(i)];
        ListLines::SetListIndex(list, ListLines::ListIndex(source));
        ListLines::SetTopIndex(list, ListLines::TopIndex(source));
    };
    for (int i = 0; i < k; ++i)
        follow(i);
    // Only the upper lists come after the clicked one.
    for (int i = k + 1; i <= lists - 5; ++i)
        follow(i);
}

std::int32_t Score::ForeColor(int k) const
{
    if (k < 0 || k >= int(foreColor_.size()))
        return 0;
    return foreColor_[std::size_t(k)];
}

void Score::SetForeColor(int k, std::int32_t value)
{
    if (k < 0 || k >= int(foreColor_.size()))
        return;
    foreColor_[std::size_t(k)] = value;
    ControlSetup::SetForeColour(State[std::size_t(k)], Colours::FromColourValue(value));
}

void Score::PlainNames()
{
    for (FittedLabel *name : ID)
        ControlSetup::SetForeColour(name, kNameColour);
}

SheetPage Score::Page() const
{
    SheetPage page;
    for (std::size_t i = 0; i < 4; ++i) {
        page.names[i] = ID[i]->text();
        // The avatar number is the place of the shown picture among the
        // portraits; any other picture has none.
        const QVariant shown = Tou[i]->property("picId");
        const auto &avatars = client_.pics.avatarPicIds;
        if (shown.isValid() && !Tou[i]->pixmap().isNull()) {
            const auto at = std::find(avatars.begin(), avatars.end(), shown.toInt());
            if (at != avatars.end())
                page.picIndex[i] = QString::number(at - avatars.begin());
        }
        page.foreColor[i] = foreColor_[i];
    }
    for (std::size_t k = 0; k < State.size(); ++k) {
        const QListWidget *list = State[k];
        for (int row = 0; row < list->count(); ++row)
            page.lists[k].append(list->item(row)->text());
    }
    return page;
}

void Score::SetPage(const SheetPage &page)
{
    Guard guard(synchronising_);
    for (std::size_t i = 0; i < 4; ++i) {
        ID[i]->setText(page.names[i]);
        bool number = false;
        const int n = page.picIndex[i].trimmed().toInt(&number);
        // A number outside the portraits names no picture: the avatar stays.
        if (number && !page.picIndex[i].isEmpty())
            Image_Resource::LoadResPicture(Image_Resource::PicId(client_.pics.avatarPicIds, n), "GIF", Tou[i]);
        SetForeColor(int(i), page.foreColor[i]);
    }
    SetLists(page.lists);
}

void Score::SetLists(const std::array<QStringList, 8> &lists)
{
    showEnd_ = true;
    Guard guard(synchronising_);
    for (std::size_t k = 0; k < State.size(); ++k) {
        State[k]->clear();
        State[k]->addItems(lists[k]);
    }
    FitLists();
}

void Score::FitLists()
{
    if (!State[0])
        return;  // resized while it is being made
    // The upper lists share one size so that they stay level line for
    // line; each lower box holds one line of its own.
    SheetFit::FitLines(std::span(State).first<4>());
    for (std::size_t k = 4; k < State.size(); ++k)
        SheetFit::FitLines(std::span(State).subspan(k, 1));
    for (QListWidget *list : State)
        list->doItemsLayout();
    // Where the upper lists must scroll (a sheet shortened beside the claim
    // buttons), they show the hand's end, the totals a
    // player looks for (总分 and 最终分), rather than its first lines;
    // until the player scrolls them.
    if (!showEnd_)
        return;
    Guard guard(synchronising_);
    for (std::size_t k = 0; k < 4; ++k)
        State[k]->scrollToBottom();
}

void Score::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayOutHeight();
    FitLists();
}

void Score::LayOutHeight()
{
    if (!State[7])
        return;  // resized while it is being made
    // Shorter than its design, the sheet gives up first what its lower
    // boxes hold beyond their one line, then the foot of its upper lists,
    // where a hand's lines leave room (or which scroll).
    const double unit = DG::Unit(this);
    const double shortTw = PopupScale::HeightGivenUp(this, kHeightTw, kUpperHeightTw);
    QFont lower = State[4]->font();
    lower.setPixelSize(SheetFit::ReadablePixels(lower));
    const double lineTw = (SheetFit::RowHeight(lower) + 6) * unit;
    const double lowerCutTw = std::clamp(shortTw, 0.0, std::max(0.0, kLowerHeightTw - lineTw));
    const double upperCutTw = shortTw - lowerCutTw;
    for (std::size_t k = 0; k < State.size(); ++k) {
        const bool upper = k < 4;
        DG::Set(State[k], {kColumnLeftTw[k % 4], upper ? kUpperTopTw : kLowerTopTw - upperCutTw, 2175,
                           upper ? kUpperHeightTw - upperCutTw : kLowerHeightTw - lowerCutTw});
    }
    WindowArt::ShowAsShortenedBackground(this, QStringLiteral("score_board"), size(), shortTw > 0);
}
