#include "results/hero_board.h"

#include "client.h"
#include "results/hand_history.h"
#include "results/list_lines.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/popup_clearance.h"
#include "window/popup_place.h"
#include "window/popup_scale.h"
#include "window/show_in_place.h"
#include "window/table_controls.h"
#include "window/text_fit.h"
#include "window/window_art.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>

namespace DG = DesignGeometry;

namespace {

const QColor kListBack(255, 192, 128);
const QColor kNameColour(255, 255, 128);
const QColor kRed(255, 0, 0);

// The lists' and the totals' places in the design, and the most of the
// lists' height a shorter board gives up: some lines always show.
constexpr double kListTop = 72, kListHeight = 310, kFootTop = 408;
constexpr double kListLeastHeight = 64;

QListWidget *List(QWidget *parent, const QRectF &place)
{
    auto *list = new QListWidget(parent);
    ControlSetup::SetBackColour(list, kListBack);
    list->setFont(ControlSetup::SongFont(9));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListLines::ScrollByLines(list);
    DG::Set(list, place);
    return list;
}

template <class LabelType = TextLabel>
LabelType *Label(QWidget *parent, const QRectF &place, const QFont &font, const QColor &colour,
                 const QString &caption = {})
{
    auto *label = new LabelType(parent);
    label->setFont(font);
    ControlSetup::SetForeColour(label, colour);
    label->setText(caption);
    DG::Set(label, place);
    return label;
}

} // namespace

Hero::Hero(Client &client, QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), client_(client)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("英雄榜"));
    setVisible(false);
    // Where it opens clear of the claim buttons and the hand only shorter,
    // it gives up the foot of its lists (which scroll), its text at its
    // size.
    PopupClearance::Join(this);
    PopupScale::MayShorten(this, WindowArt::Size(QStringLiteral("hero_board")).height() - (kListHeight - kListLeastHeight));
    WindowArt::ShowAsBackground(this, QStringLiteral("hero_board"));
    resize(WindowArt::Size(QStringLiteral("hero_board")));

    Num = List(this, {8, kListTop, 121, kListHeight});
    connect(Num, &QListWidget::itemClicked, this, [this] { Num_Click(); });
    connect(Num, &QListWidget::itemDoubleClicked, this, [this] { Num_DblClick(); });

    const double columnLeft[4] = {136, 264, 392, 528};
    for (std::size_t i = 0; i < 4; ++i) {
        Grade[i] = List(this, {columnLeft[i], kListTop, i == 2 ? 129.0 : 121.0, kListHeight});
        const int index = int(i);
        connect(Grade[i], &QListWidget::itemClicked, this, [this, index] { Grade_Click(index); });

        // The name has the column's width right of the avatar: in the
        // design's 38 pixels a four-character name lost its last character
        // on the small layout, even in the smallest font; and as tall as
        // its letters with their descenders, which 14 pixels cut (and, in
        // a readable size on the small layout, 20 design pixels).
        ID[i] = Label<FittedLabel>(this, {columnLeft[i] + 44, 26, 77, 26}, ControlSetup::SongFont(10.5, true),
                                   kNameColour, QStringLiteral("玩家%1").arg(i));
        Tou[i] = new PictureImage(this);
        Tou[i]->SetStretch(true);
        DG::Set(Tou[i], {columnLeft[i], 24, 41, 41});
        sumScore[i] = Label(this, {columnLeft[i] + 8, kFootTop, 113, 25}, ControlSetup::SongFont(12, true), kRed);
        sumScore[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    // Row r of every list is hand r + 1: the columns scroll as one, or a
    // hand's number would stand beside another hand's results. One scroll
    // bar moves them all, beside the hand numbers, whose short lines leave
    // it room: in a result column it took the room of the amounts' unit.
    ListLines::ScrollTogether({Num, Grade[0], Grade[1], Grade[2], Grade[3]});
    for (QListWidget *grade : Grade)
        grade->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Label2 = Label(this, {32, kFootTop, 97, 25}, ControlSetup::SongFont(12, true), kRed, QStringLiteral("输赢总分："));
    Label1 = Label(this, {16, 32, 90, 14}, ControlSetup::SongFont(10.5, true), kNameColour,
                   QStringLiteral("点击查看明细"));

    const double closeLeft[2] = {600, 624};
    for (std::size_t i = 0; i < Image1.size(); ++i) {
        Image1[i] = new PictureImage(this);
        Image1[i]->SetStretch(true);
        DG::Set(Image1[i], {closeLeft[i], 8, 25, 17});
        const int index = int(i);
        connect(Image1[i], &PictureImage::clicked, this, [this, index] { Image1_Click(index); });
    }
}

void Hero::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    LayOutHeight();
}

void Hero::LayOutHeight()
{
    if (!Label2)
        return;  // resized while it is being made
    // Shorter than its design, the board loses a band from the middle of
    // its lists; the totals keep their place under them.
    const double cut = PopupScale::HeightGivenUp(this, WindowArt::Size(QStringLiteral("hero_board")).height(),
                                                 kListHeight - kListLeastHeight);
    const double listHeight = kListHeight - cut;
    const double footTop = kFootTop - cut;
    DG::SetHeight(Num, listHeight);
    for (QListWidget *grade : Grade)
        DG::SetHeight(grade, listHeight);
    for (TextLabel *sum : sumScore)
        DG::SetTop(sum, footTop);
    DG::SetTop(Label2, footTop);
    WindowArt::ShowAsShortenedBackground(this, QStringLiteral("hero_board"), size(), cut > 0);
}

void Hero::Form_Load()
{
    // With the smaller table its lines would come out smaller than a player
    // reads: they keep the smallest size whose digits read on the screen.
    PopupScale::FollowLayout(this, client_.window.sx);
    for (QListWidget *list : findChildren<QListWidget *>())
        list->setFont(TextFit::Readable(list->font()));
    // No see-through windows here: the board is drawn opaque.
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    PopupPlace::OverTable(client_, this);
    for (QListWidget *grade : Grade) {
        if (grade->count() > 0)
            ListLines::SetTopIndex(grade, grade->count() - 1);
    }
}

void Hero::Form_MouseDown(int Button, int, float X, float Y)
{
    // The board has no caption: a press anywhere on it takes it along.
    dragging_ = Button == 1;
    dragFrom_ = QPoint(int(X), int(Y));
}

void Hero::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    // The press point relative to the window's place, which move() sets.
    const QPoint at = e->globalPosition().toPoint() - pos();
    Form_MouseDown(1, 0, float(at.x()), float(at.y()));
}

void Hero::mouseMoveEvent(QMouseEvent *e)
{
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) {
        dragging_ = false;
        QWidget::mouseMoveEvent(e);
        return;
    }
    move(e->globalPosition().toPoint() - dragFrom_);
}

void Hero::Grade_Click(int Index)
{
    if (Index < 0 || Index >= int(Grade.size()))
        return;
    ShowHand(ListLines::ListIndex(Grade[std::size_t(Index)]));
}

void Hero::Num_Click()
{
    ShowScore();
}

void Hero::ShowScore()
{
    // Over the table and the board, clear of the claim buttons like 战绩's
    // sheet.
    Score &score = Forms::ScoreForm(client_);
    ShowInPlace::Open(&score, [&] { PopupClearance::Open(client_, &score, PopupPlace::OverTable); });
}

void Hero::Num_DblClick()
{
    ShowHand(ListLines::ListIndex(Num));
}

void Hero::Image1_Click(int)
{
    hide();
}

void Hero::ShowHand(int row)
{
    // Row r is hand r + 1 of the session; no row loads nothing.
    Operate::LoadHandHistory(client_, row + 1);
    ShowScore();
}
