#include "window/main_form.h"

#include "client.h"
#include "platform/tcp_client.h"
#include "table/picture_ids.h"
#include "table/resource_pictures.h"
#include "video/video_boxes.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/popup_clearance.h"
#include "window/popup_stack.h"
#include "window/stacking.h"
#include "window/text_fit.h"
#include "window/window_art.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

using ControlSetup::Make;
using ControlSetup::SetForeColour;
namespace DG = DesignGeometry;

namespace {

using DesignGeometry::kTw;

const QColor kCyan(128, 255, 255);
const QColor kGreen(0, 255, 0);
const QColor kListGreen(128, 255, 128);
const QColor kPhraseCaption(255, 226, 140);

QTimer *MakeTimer(QObject *parent, int ms)
{
    auto *t = new QTimer(parent);
    t->setInterval(ms);
    return t;
}

PictureImage *Image(QWidget *parent, QRectF geometry, bool stretch, bool visible = false)
{
    auto *img = Make<PictureImage>(parent);
    img->SetStretch(stretch);
    DG::Set(img, geometry);
    img->setVisible(visible);
    return img;
}

PictureImage *ArtImage(QWidget *parent, const QString &art, QRectF geometry, bool stretch, bool visible = false)
{
    PictureImage *img = Image(parent, geometry, stretch, visible);
    WindowArt::Show(img, art);
    DG::Set(img, geometry);
    return img;
}

TextLabel *Label(QWidget *parent, QRectF geometry, const QFont &font, const QColor &colour, bool visible,
                 const QString &caption = {})
{
    auto *l = Make<TextLabel>(parent);
    l->setFont(font);
    SetForeColour(l, colour);
    l->setText(caption);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DG::Set(l, geometry);
    l->setVisible(visible);
    return l;
}

// A message line is one text row exactly as high as its list, whatever
// the font's own line height: the text sits in the middle of the row, in a
// smaller font where it would not fit the row's width or height.
class MessageLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        const int height = view ? view->viewport()->height() : option.fontMetrics.height();
        return {option.rect.width(), std::max(1, height)};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        p->save();
        const QRect r = option.rect.adjusted(1, 0, -1, 0);
        // Never smaller than a player can read, the letters closer where
        // that holds the line (the welcome line on the small table): what
        // the row cannot hold even then ends in an ellipsis (the chat log
        // keeps every line).
        const QFont font = TextFit::LineFont(option.font, text, r.size());
        const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, r.width());
        p->setFont(font);
        p->setPen(option.palette.color(QPalette::Text));
        p->setClipRect(r);
        // The letters themselves, not the font's line box, sit in the
        // middle of the row, so a descender is not pushed past its bottom.
        const QRectF ink = QFontMetricsF(font).tightBoundingRect(shown);
        const double baseline = r.top() + (r.height() - ink.height()) / 2.0 - ink.top();
        p->drawText(QPointF(r.left(), baseline), shown);
        p->restore();
    }
};

QListWidget *MessageLine(QWidget *parent, QRectF geometry)
{
    auto *line = Make<QListWidget>(parent);
    Stacking::SetWindowed(line);
    Stacking::Enter(line);
    line->setFrameShape(QFrame::NoFrame);
    line->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    line->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    line->setFocusPolicy(Qt::NoFocus);
    line->setSelectionMode(QAbstractItemView::NoSelection);
    line->setResizeMode(QListView::Adjust);
    line->setItemDelegate(new MessageLineDelegate(line));
    line->setFont(ControlSetup::PlatformFont());
    ControlSetup::SetBackColour(line, Qt::black);
    SetForeColour(line, kListGreen);
    DG::Set(line, geometry);
    return line;
}

QLineEdit *TextBox(QWidget *parent, QRectF geometry, bool visible)
{
    auto *box = Make<QLineEdit>(parent);
    Stacking::SetWindowed(box);
    Stacking::Enter(box);
    ControlSetup::SetBackColour(box, Qt::black);
    DG::Set(box, geometry);
    box->setVisible(visible);
    return box;
}

template <class T>
T *Windowed(QWidget *parent, QRectF geometry)
{
    T *w = Make<T>(parent);
    DG::Set(w, geometry);
    w->hide();
    return w;
}

// The video component's controls: windows of their own on the table.
template <class T>
T *VideoControl(QWidget *parent, QRectF geometry)
{
    T *w = new T(parent);
    Stacking::SetWindowed(w);
    Stacking::Enter(w);
    DG::Set(w, geometry);
    w->hide();
    return w;
}

platform::WebView *WebPage(QWidget *parent, QRectF geometry)
{
    auto *page = Windowed<platform::WebView>(parent, geometry);
    Stacking::SetWindowed(page);
    Stacking::Enter(page);
    return page;
}

} // namespace

MainForm::MainForm(Client &client)
    : Winsock1(new platform::TcpClient(this)),
      TimerBong(MakeTimer(this, 50)),
      TimerKeepAlive(MakeTimer(this, 5000)),
      TimerShuffle(MakeTimer(this, 300)),
      TimerChat(MakeTimer(this, 800)),
      TimerProp(MakeTimer(this, 50)),
      Timer_Vshow1(MakeTimer(this, 30)),
      Timer_Vshow2(MakeTimer(this, 30)),
      Timer_Vshow3(MakeTimer(this, 30)),
      Timer_Zoom(MakeTimer(this, 100)),
      client_(client)
{
    connect(TimerBong, &QTimer::timeout, this, &MainForm::TimerBong_Timer);
    connect(TimerKeepAlive, &QTimer::timeout, this, &MainForm::TimerKeepAlive_Timer);
    connect(Winsock1, &platform::TcpClient::DataArrival, this, &MainForm::Winsock1_DataArrival);
    connect(Winsock1, &platform::TcpClient::Closed, this, &MainForm::Winsock1_Close);

    // The skin draws the frame and the caption strip itself.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    DG::SetUnit(this, kTw);
    SetWindowTw(QRectF(0, 0, 15600, 11940));

    BuildChrome();
    BuildTable();
    BuildSeats();
    BuildPlayerInfo();
    BuildCentre();
    BuildOthers();
    connect(WebBrowser1, &platform::WebView::DocumentComplete, this, &MainForm::WebBrowser1_DocumentComplete);
    connect(WebBrowser1, &platform::WebView::NavigateError, this, &MainForm::WebBrowser1_NavigateError);
    connect(WebBrowser2, &platform::WebView::NavigateError, this, &MainForm::WebBrowser2_NavigateError);
    ConnectChrome();
    ConnectHoverTips();
    ConnectPhraseButtons();
    ConnectVideo();
    ConnectVideoBoxes();
    PopupStack::KeepOrder(this);
    PopupClearance::Watch(client_, *this);
}

MainForm::~MainForm() = default;

void MainForm::BuildChrome()
{
    setWindowIcon(QIcon(WindowArt::Picture(QStringLiteral("icon"))));
    Skin = ArtImage(this, QStringLiteral("skin"), {0, 0, 690, 3300}, false);
    ImgIcon = Image(this, {50, 50, 240, 240}, false, true);
    lcaption = Label(this, {300, 25, 4500, 270}, ControlSetup::PlatformFont(), Qt::black, true,
                     QStringLiteral("Morvane"));
    LbMove = Label(this, {290, 0, 14730, 290}, ControlSetup::PlatformFont(), Qt::black, true);
    const QString closeArt[4] = {{}, QStringLiteral("close_normal"), QStringLiteral("close_hover"),
                                 QStringLiteral("close_pressed")};
    const QString minArt[4] = {{}, QStringLiteral("min_normal"), QStringLiteral("min_hover"),
                               QStringLiteral("min_pressed")};
    for (int i = 0; i < 4; ++i) {
        const auto at = std::size_t(i);
        ImgClose[at] = i == 0 ? Image(this, {15290, 25, 240, 240}, false, true)
                              : ArtImage(this, closeArt[i], {15290, 25, 240, 240}, false);
        ImgMin[at] = i == 0 ? Image(this, {15020, 25, 240, 240}, false, true)
                            : ArtImage(this, minArt[i], {15020, 25, 240, 240}, false);
    }
    ImgClose[0]->setToolTip(QStringLiteral("关闭"));
    ImgMin[0]->setToolTip(QStringLiteral("最小化"));
    for (PictureImage *b : {ImgClose[0], ImgMin[0]})
        WindowArt::SetHandPointer(b);
}

void MainForm::BuildTable()
{
    // The plain background serves only the small layout: the screen
    // sizing reads it then (it is hidden either way).
    Pic2 = Make<PictureBox>(this);
    Pic2->setProperty("artKey", QStringLiteral("plain"));
    DG::Set(Pic2, {120, 300, 15360, 11520});
    Pic2->hide();

    Pic1 = Make<PictureBox>(this);
    Pic1->SetPicture(WindowArt::Picture(QStringLiteral("table")));
    Pic1->setProperty("artKey", QStringLiteral("table"));
    Pic1->setFocusPolicy(Qt::StrongFocus);
    DG::Set(Pic1, {120, 300, 15360, 11520});
}

void MainForm::BuildSeats()
{
    QWidget *t = Pic1;

    // The design's bottom layer: the frames and strips of the video boxes,
    // the panels, then the seats' pictures.
    for (int k = 1; k <= 3; ++k) {
        const double left[4] = {0, 0, 342, 685};
        ImgKuang.Set(k, ArtImage(t, QStringLiteral("kuang"), {left[k], 3, 126, 105}, true));
    }
    laiziImg = ArtImage(t, QStringLiteral("laizi_panel"), {932, 92, 74, 130}, true);
    lianlaiImg = ArtImage(t, QStringLiteral("lianlai_panel"), {932, 92, 74, 130}, true);
    LaiZi = ArtImage(t, QStringLiteral("laizi_panel"), {932, 92, 74, 130}, true);
    LZ_Image = ArtImage(t, QStringLiteral("laizi_tile"), {952, 151, 36, 56}, true);

    Tou[0] = Image(t, {10, 668, 85, 90}, true, true);
    for (std::size_t i = 1; i < Tou.size(); ++i)
        Tou[i] = Image(t, {10, 668, 85, 90}, true);
    // A portrait that takes no clicks (the video or the props plug-in has
    // the seat) still shows the player as he is, not greyed.
    for (PictureImage *portrait : Tou)
        portrait->SetPlainWhenDisabled(true);

    ImgShow[0] = ArtImage(t, QStringLiteral("show_video"), {104, 688, 16, 14}, true);
    WindowArt::SetHandPointer(ImgShow[0]);
    const double showLeft[4] = {104, 32, 380, 720};
    for (std::size_t i = 0; i < ImgShow.size(); ++i) {
        if (i > 0)
            ImgShow[i] = ArtImage(t, QStringLiteral("show_video"), {showLeft[i], 80, 16, 14}, true);
        ImgShow[i]->setToolTip(QStringLiteral("打开视频"));
    }

    AnNiu[0] = Image(t, {573, 730, 48, 30}, false, true);
    WindowArt::SetHandPointer(AnNiu[0]);
    for (std::size_t i = 1; i < AnNiu.size(); ++i)
        AnNiu[i] = Image(t, {573, 730, 48, 30}, false);

    OK[0] = ArtImage(t, QStringLiteral("ok_mark"), {460, 630, 41, 49}, true);
    for (std::size_t i = 1; i < OK.size(); ++i)
        OK[i] = ArtImage(t, QStringLiteral("ok_mark"), {460, 630, 41, 49}, true);

    Bank = ArtImage(t, QStringLiteral("bank"), {699, 658, 54, 31}, true, true);
    Bank->setToolTip(QStringLiteral("单击打开您的道具仓库"));
    WindowArt::SetHandPointer(Bank);

    img_lianLaiBack = Image(t, {420, 270, 150, 150}, true);
    imgChuZheng[1] = ArtImage(t, QStringLiteral("chuzheng1"), {400, 540, 66, 38}, false);
    imgChuZheng[0] = ArtImage(t, QStringLiteral("chuzheng0"), {562, 540, 66, 38}, false);
    for (PictureImage *answer : imgChuZheng)
        WindowArt::SetHandPointer(answer);
    imgMa = Image(t, {450, 320, 140, 105}, false);
    imgMa->setToolTip(QStringLiteral("庄家买马"));

    // Windowed: the video boxes and their strips with the icons in twips.
    for (int k = 1; k <= 3; ++k) {
        auto *view = VideoControl<platform::VideoViewer>(t, {DG::Left(ImgKuang[k]) + 5, 8, 116, 95});
        vshow.Set(k, view);
    }
    const QRectF strips[4] = {{9, 742, 87, 17}, {126, 88, 145, 17}, {468, 88, 145, 17}, {811, 88, 145, 17}};
    const QString tips[4] = {QStringLiteral("屏蔽"), QStringLiteral("放大"), QStringLiteral("照相"),
                             QStringLiteral("加为好友")};
    for (std::size_t k = 0; k < PicLocal.size(); ++k) {
        PictureBox *strip = Windowed<PictureBox>(t, strips[k]);
        const QString art = k == 0 ? QStringLiteral("strip0") : QStringLiteral("strip");
        strip->SetPicture(WindowArt::Picture(art));
        strip->setProperty("artKey", art);
        DG::SetUnit(strip, kTw);
        PicLocal[k] = strip;
        const double own[4] = {50, 360, 680, 960};
        const double other[4] = {120, 600, 1080, 1560};
        for (std::size_t j = 0; j < 4; ++j) {
            const QRectF place{k == 0 ? own[j] : other[j], 0, 240, 210};
            // Each icon starts with the picture it goes back to when the
            // mouse leaves it.
            PictureImage *icon = Image(strip, place, false, true);
            Image_Resource::LoadResPicture(VideoBoxes::ButtonPicture(int(4 * k + j), false), "GIF", icon);
            DG::Set(icon, place);
            if (k > 0)
                icon->setToolTip(tips[j]);
            ImCmd[4 * k + j] = icon;
        }
    }
    WindowArt::SetHandPointer(ImCmd[0]);

    uc_lianLai = Windowed<ucAniGIF>(t, {420, 270, 150, 150});
    Stacking::SetWindowed(uc_lianLai);
    Stacking::BringToFront(uc_lianLai);
}

void MainForm::BuildPlayerInfo()
{
    QWidget *t = Pic1;
    const QFont platform = ControlSetup::PlatformFont();
    Nid[0] = Label(t, {181, 700, 161, 25}, platform, kCyan, true);
    Cash[0] = Label(t, {181, 724, 161, 17}, platform, kCyan, true);
    Level[0] = Label(t, {181, 744, 161, 17}, ControlSetup::SongFont(10.5), kCyan, true);
    for (std::size_t i = 1; i < 4; ++i) {
        Nid[i] = Label(t, {181, 700, 161, 25}, platform, kCyan, false);
        Cash[i] = Label(t, {181, 724, 161, 17}, platform, kCyan, false);
        Level[i] = Label(t, {181, 744, 161, 17}, ControlSetup::SongFont(10.5), kCyan, false);
    }
    // The strip lies under the place text and the two word pictures.
    imgLocation = ArtImage(t, QStringLiteral("location_strip"), {632, 654, 394, 39}, false, true);
    Location = Label(t, {760, 668, 161, 25}, ControlSetup::SongFont(12), kGreen, true);
    imgword1 = Image(t, {640, 659, 57, 13}, false, true);
    imgword2 = Image(t, {640, 675, 57, 13}, false, true);
    // The buttons write their captions over the strip and over their lit
    // pictures, which hold none: drawn into the strip they shrank with the
    // small table to letters seven pixels tall.
    for (PictureImage *word : {imgword1, imgword2}) {
        word->setFont(ControlSetup::SongFont(9, true));
        word->SetCaption(word == imgword1 ? QStringLiteral("常用语一") : QStringLiteral("常用语二"), kPhraseCaption);
        WindowArt::SetHandPointer(word);
    }
}

void MainForm::BuildCentre()
{
    QWidget *t = Pic1;
    const PictureIds ids = Image_Resource::InitResourceIds(1.0);

    // The compass lies in the middle of the table, over the drawn rose.
    ZhiNan = ArtImage(t, QStringLiteral("zhinan"), {474, 334, 77, 77}, true);
    Time_Img = ArtImage(t, QStringLiteral("time_img"), {922, 242, 81, 38}, true);
    Number = Label(t, {970, 247, 24, 24}, ControlSetup::SongFont(18), kGreen, false, QStringLiteral("9"));
    Number->setAlignment(Qt::AlignCenter);

    Operation[0] = Image(t, {358, 461, 50, 71}, false);
    Operation[0]->setEnabled(false);
    WindowArt::SetHandPointer(Operation[0]);
    for (std::size_t i = 1; i < Operation.size(); ++i)
        Operation[i] = Image(t, {358, 461, 50, 71}, false);

    // Tiles: every element exists from the start, so code that shows or
    // hides a tile never meets an empty slot.
    MJ_Image[0] = ArtImage(t, QStringLiteral("mj"), {0, 0, 52, 59}, true);
    for (std::size_t i = 1; i < MJ_Image.size(); ++i)
        MJ_Image[i] = Image(t, {0, 0, 52, 59}, true);

    // Holders of the die pictures; the dice on the table are Sai_Image.
    SZ_Image[0] = Image(t, {0, 0, 30, 30}, true);
    Image_Resource::LoadResPicture(ids.dicePicIds[0], "GIF", SZ_Image[0]);
    for (std::size_t i = 1; i < SZ_Image.size(); ++i)
        SZ_Image[i] = Image(t, {0, 0, 30, 30}, true);

    Lbchat = Label(t, {594, 694, 25, 33}, ControlSetup::PlatformFont(), Qt::black, true);
    WindowArt::SetHandPointer(Lbchat);

    Bird = Image(t, {936, 680, 82, 80}, true, true);
    Image_Resource::LoadResPicture(ids.bannerPicIds[0], "GIF", Bird);

    Proponeself = Label(t, {0, 658, 100, 118}, ControlSetup::PlatformFont(), Qt::black, true);
    Proponeself->setEnabled(false);

    imgBeishu = ArtImage(t, QStringLiteral("beishu"), {10, 248, 80, 29}, true);
    lblDifen = Label(t, {62, 249, 60, 28}, ControlSetup::SongFont(18), kGreen, false, QStringLiteral("1"));
    Imgwealth = ArtImage(t, QStringLiteral("wealth"), {10, 280, 80, 29}, true);
    lbwealth = Label(t, {62, 282, 60, 28}, ControlSetup::SongFont(18), kGreen, false, QStringLiteral("10"));
    imgsezi[0] = ArtImage(t, QStringLiteral("sezi"), {25, 221, 24, 24}, false);
    imgsezi[1] = ArtImage(t, QStringLiteral("sezi"), {55, 221, 24, 24}, false);
    const QString rules[3] = {QStringLiteral("骰子点数加倍"), QStringLiteral("最少金币定倍数"),
                              QStringLiteral("个人金币数封顶")};
    for (std::size_t i = 0; i < lbfont.size(); ++i) {
        lbfont[i] = Label(t, {424, 280 + 32.0 * double(i), 179, 27}, ControlSetup::KaiFont(14.25, true),
                          QColor(255, 255, 0), false, rules[i]);
        lbfont[i]->setAlignment(Qt::AlignCenter);
        lbfont[i]->setToolTip(rules[i]);
    }

    // Windowed: the message lines, the chat box, the pages and the camera.
    Sysmsg[0] = MessageLine(t, {312, 696, 281, 13});
    Sysmsg[1] = MessageLine(t, {312, 709, 281, 13});
    Chat = TextBox(t, {312, 732, 250, 33}, true);
    Chat->setFont(ControlSetup::SongFont(15.75));
    SetForeColour(Chat, kCyan);
    Chat->setMaxLength(100);
    WebBrowser1 = WebPage(t, {938, 682, 82, 80});
    vcap1 = VideoControl<platform::VideoCapture>(t, {10, 668, 85, 83});
}

void MainForm::BuildOthers()
{
    QWidget *t = Pic1;
    for (std::size_t i = 0; i < Gang.size(); ++i) {
        Gang[i] = Image(t, {0, 0, 36, 50}, true);
        WindowArt::SetHandPointer(Gang[i]);
    }
    for (std::size_t i = 0; i < Chi.size(); ++i) {
        Chi[i] = Image(t, {0, 0, 36, 50}, true);
        WindowArt::SetHandPointer(Chi[i]);
    }
    for (auto &bubble : Speak)
        bubble = Image(t, {0, 0, 120, 80}, false);
    Words = Image(t, {0, 0, 56, 56}, false);
    for (auto &word : Words_ChuZheng)
        word = Image(t, {0, 0, 78, 38}, false);
    Host = ArtImage(t, QStringLiteral("host"), {6, 192, 32, 32}, true);
    Zhuang = Label(t, {45, 192, 60, 20}, ControlSetup::SongFont(10.5), QColor(255, 255, 0), false);
    for (auto &die : Sai_Image)
        die = Image(t, {0, 0, 50, 56}, false);
    ImgProp[0] = Image(t, {0, 0, 105, 65}, true);
    WindowArt::SetHandPointer(ImgProp[0]);
    for (std::size_t i = 1; i < ImgProp.size(); ++i)
        ImgProp[i] = Image(t, {0, 0, 105, 65}, true);
    LbProp = Label(t, {0, 0, 200, 24}, ControlSetup::SongFont(15, true), QColor(0, 0, 192), false);
    ImgShuffle = Image(t, {0, 0, 200, 60}, true);
    LblShuffle = Label(t, {0, 0, 200, 24}, ControlSetup::SongFont(12), Qt::white, false);
    Tiplbl = TextBox(t, {0, 0, 120, 20}, false);
    WebBrowser2 = WebPage(t, {0, 0, 300, 200});
    P2PSocket1 = VideoControl<platform::P2PSocket>(t, {0, 0, 32, 32});
}

void MainForm::SetWindowTw(const QRectF &r)
{
    windowTw_ = r;
    setGeometry(DG::ToPixels(r, kTw));
}

double MainForm::Pic1LeftTw() const { return DG::Left(Pic1); }
double MainForm::Pic1TopTw() const { return DG::Top(Pic1); }
double MainForm::Pic1WidthTw() const { return DG::Width(Pic1); }
double MainForm::Pic1HeightTw() const { return DG::Height(Pic1); }

namespace {

// A row of the message strip's font at the smallest readable size.
QFont SmallestReadable(const QListWidget *row, const QString &text)
{
    QFont readable = row->font();
    readable.setPixelSize(TextFit::InkReadablePixels(readable, text));
    return readable;
}

// Whether a row of the message strip holds `text` at a readable size.
bool OneRowHolds(const QListWidget *row, const QString &text)
{
    return QFontMetrics(SmallestReadable(row, text)).horizontalAdvance(text) <= row->contentsRect().width() - 4;
}

} // namespace

void MainForm::PostSystemMessage(const QString &text)
{
    // A message one row cannot hold at a readable size takes both.
    if (!OneRowHolds(Sysmsg[0], text)) {
        ShowSystemText(text);
        return;
    }
    const auto lineText = [this](int i) {
        QListWidget *line = Sysmsg[std::size_t(i)];
        return line->count() ? line->item(0)->text() : QString();
    };
    const auto setLine = [this](int i, const QString &s) {
        QListWidget *line = Sysmsg[std::size_t(i)];
        line->clear();
        line->addItem(s);
    };
    if (!lineText(1).isEmpty()) {
        // The lower row of a message that took both rows holds only its
        // end: moved up, the message reads from its start, cut to the row.
        const QString whole = Sysmsg[1]->item(0)->data(Qt::UserRole).toString();
        if (whole.isEmpty()) {
            setLine(0, lineText(1));
        } else {
            const QFont readable = SmallestReadable(Sysmsg[0], whole);
            const QFontMetrics metrics(readable);
            auto *up = new QListWidgetItem(metrics.elidedText(whole, Qt::ElideRight, Sysmsg[0]->contentsRect().width() - 4));
            Sysmsg[0]->clear();
            up->setFont(readable);
            Sysmsg[0]->addItem(up);
        }
        setLine(1, text);
    } else if (!lineText(0).isEmpty()) {
        setLine(1, text);
    } else {
        setLine(0, text);
    }
}

bool MainForm::StripRowHolds(const QString &text) const
{
    return OneRowHolds(Sysmsg[0], text);
}

void MainForm::ShowSystemText(const QString &text)
{
    if (OneRowHolds(Sysmsg[0], text)) {
        // One line, not both: the last chat line stays in the strip above it.
        PostSystemMessage(text);
        QListWidget *line = Sysmsg[1]->count() ? Sysmsg[1] : Sysmsg[0];
        QListWidgetItem *item = line->item(0);
        // The item's text stands a few pixels in from the list's edge.
        item->setFont(
            TextFit::Readable(TextFit::FontToFit(line->font(), text, QSize(line->viewport()->width() - 4, 0)), text));
        return;
    }
    // Too long for one row even at a readable size: it takes both.
    for (QListWidget *line : Sysmsg)
        line->clear();
    QListWidget *upper = Sysmsg[0];
    QListWidget *lower = Sysmsg[1];
    const int room = upper->viewport()->width() - 4;
    const QFont upperFont = TextFit::Readable(upper->font(), text);
    const QFontMetrics metrics(upperFont);
    qsizetype cut = 1;
    while (cut < text.size() && metrics.horizontalAdvance(text.left(cut + 1)) <= room)
        ++cut;
    static const QString kBreaks = QStringLiteral("，；。、！？,;.!?：:");
    // A break that left the second row more than it holds at a readable
    // size would cut its end off.
    const QFont readable = SmallestReadable(lower, text);
    const auto restFits = [&](qsizetype at) {
        return QFontMetrics(readable).horizontalAdvance(text.mid(at)) <= lower->viewport()->width() - 4;
    };
    for (qsizetype at = cut; at > cut / 2; --at)
        if (kBreaks.contains(text.at(at - 1)) && restFits(at)) {
            cut = at;
            break;
        }
    // The first row is drawn in the size it was measured in.
    (new QListWidgetItem(text.left(cut), upper))->setFont(upperFont);
    auto *rest = new QListWidgetItem(text.mid(cut), lower);
    rest->setData(Qt::UserRole, text);
    rest->setFont(TextFit::Readable(
        TextFit::FontToFit(lower->font(), rest->text(), QSize(lower->viewport()->width() - 4, 0)), rest->text()));
}

void MainForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(30, 16, 6));
    if (skinCuts_.empty())
        return;
    if (skin_.isNull())
        skin_ = WindowArt::Picture(QStringLiteral("skin"));
    const QPixmap &skin = skin_;
    const auto px = [](const QRectF &tw) {
        return QRectF(tw.x() / kTw, tw.y() / kTw, tw.width() / kTw, tw.height() / kTw);
    };
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const SkinCut &cut : skinCuts_)
        p.drawPixmap(px(cut.dest), skin, px(cut.source));
}
