#include "window/quick_phrases.h"

#include "client.h"
#include "link/commands.h"
#include "link/frame_io.h"
#include "platform/app.h"
#include "table/ini_file.h"
#include "table/resource_pictures.h"
#include "window/chat_input.h"
#include "window/chat_log.h"
#include "window/control_setup.h"
#include "window/main_form.h"
#include "window/popup_clearance.h"
#include "window/popup_place.h"
#include "window/popup_scale.h"
#include "window/popups.h"
#include "window/show_in_place.h"
#include "window/text_fit.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr int kBackgroundPicture = 505;
constexpr int kWord1HoverPicture = 501;
constexpr int kWord2HoverPicture = 503;
constexpr int kWindowAlpha = 200;
const QColor kListBackground(192, 255, 255);

// The window's design height and the lists' place in it: below the title
// strip, a margin of the frame under them.
constexpr int kHeight = 180, kListTop = 18, kListBottomMargin = 8;

// A list box of the window: both lie at the same place and look the same.
QListWidget *PhraseList(QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setGeometry(8, kListTop, 305, kHeight - kListTop - kListBottomMargin);
    list->setFont(ControlSetup::SongFont(10.5));
    ControlSetup::SetBackColour(list, kListBackground);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// "num" read as a number and rounded; empty or other text counts none.
int PhraseCount(const IniSnapshot &ini, const QString &section)
{
    bool ok = false;
    const double n = ini.GetIniKey(section, QStringLiteral("num")).toDouble(&ok);
    if (!ok || !std::isfinite(n))
        return 0;
    // A count beyond what a list box could hold is a broken file, not phrases.
    return int(std::clamp(std::nearbyint(n), 0.0, 32767.0));
}

void FillList(QListWidget *list, const IniSnapshot &ini, const QString &section)
{
    const int n = PhraseCount(ini, section);
    for (int k = 1; k <= n; ++k)
        list->addItem(ini.GetIniKey(section, QString::number(k)));
}

// The line a phrase goes out with, and the record it travels in: what
// SendChatLine builds for a typed line, with the list and the phrase's
// number. Whatever the chat box held beside a whisper's prefix is dropped.
void SendPhraseLine(Client &c, int listNumber, int item, const QString &phrase)
{
    LinkState &l = c.link;
    QLineEdit *box = c.form->Chat;
    wire::InfoRecord rec;
    rec.Cmd = CMD_CHAT;
    rec.Seat = c.table.custom[0].Seat;
    rec.value[0] = std::int16_t(listNumber);
    rec.value[3] = std::int16_t(item);
    const QString &nick = l.users[0].NickName;
    if (Operate::ChatIsWhisper(c)) {
        rec.value[1] = std::int16_t(l.whisperSeat);
        l.chatOut = nick + l.whisperPrefix.mid(1) + phrase;
    } else {
        l.chatOut = nick + QStringLiteral("说道: ") + phrase;
    }
    box->clear();
    l.whisperPrefix.clear();
    General::SendCommand(c, rec);
}

} // namespace

huifu::huifu(Client &client, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), client_(client)
{
    setObjectName(QStringLiteral("huifu"));
    setVisible(false);
    resize(320, kHeight);
    setAutoFillBackground(true);
    Image_Resource::LoadResPicture(kBackgroundPicture, "GIF", this);
    List1 = PhraseList(this);
    List2 = PhraseList(this);
    List2->setToolTip(QStringLiteral("双击后发送你想说的话"));
    List2->hide();
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });
    connect(List2, &QListWidget::itemDoubleClicked, this, [this] { List2_DblClick(); });
}

void huifu::Form_Load()
{
    if (loaded_)
        return;
    loaded_ = true;
    // See-through where the window system composites; opaque elsewhere.
    setWindowOpacity(kWindowAlpha / 255.0);
    const QString dir = client_.app.ProgramDir();
    const QString path = Ini::JoinPath(dir, QStringLiteral("chat.ini"));
    if (!QFileInfo(path).isFile())
        return;
    const IniSnapshot ini(path);
    FillList(List1, ini, QStringLiteral("Phrase1"));
    FillList(List2, ini, QStringLiteral("Phrase2"));
}

void huifu::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitListHeights();
}

void huifu::FitListHeights()
{
    if (!List1 || !List2)
        return;  // resized while it is being made
    // The margin below scales with the window, as everything else in it.
    const int margin = int(std::lround(double(kListBottomMargin) * height() / kHeight));
    for (QListWidget *list : {List1, List2}) {
        const int room = height() - list->y() - margin;
        const int row = list->count() > 0 ? list->sizeHintForRow(0) : list->fontMetrics().height();
        const int frame = 2 * list->frameWidth();
        const int rows = std::max(1, (room - frame) / std::max(1, row));
        list->resize(list->width(), std::min(room, rows * row + frame));
    }
}

void huifu::List1_DblClick() { SendPhrase(List1, 1); }
void huifu::List2_DblClick() { SendPhrase(List2, 2); }

void huifu::SendPhrase(QListWidget *list, int listNumber)
{
    Client &c = client_;
    const int row = list->currentRow();
    if (list->count() == 0 || row < 0)
        return;
    SendPhraseLine(c, listNumber, row + 1, list->item(row)->text());
    hide();
    c.form->Chat->setFocus();
}

namespace Forms {

huifu &PhraseWindow(Client &c)
{
    QPointer<huifu> &w = c.window.phraseWindow;
    if (!w) {
        w = new huifu(c, c.form.get());
        PopupScale::FollowLayout(w, c.window.sx);
        // Shrunk with the small table, its phrases stay as large as the
        // table's own text reads.
        for (QListWidget *list : {w->List1, w->List2})
            list->setFont(TextFit::Readable(list->font()));
    }
    w->Form_Load();
    w->FitListHeights();
    return *w;
}

void HidePhraseWindow(Client &c)
{
    if (c.window.phraseWindow)
        c.window.phraseWindow->hide();
}

void UnloadPhrases(Client &c)
{
    delete c.window.phraseWindow.data();
}

QString QuickPhrase(Client &c, int list, int item)
{
    if ((list != 1 && list != 2) || !c.form)
        return {};
    huifu &w = PhraseWindow(c);
    const QListWidget *box = list == 1 ? w.List1 : w.List2;
    if (item < 1 || item > box->count())
        return {};
    return box->item(item - 1)->text();
}

} // namespace Forms

namespace Operate {

void TogglePhrases(Client &c, int list)
{
    Forms::HideChatLog(c);
    huifu &w = Forms::PhraseWindow(c);
    QListWidget *mine = list == 1 ? w.List1 : w.List2;
    QListWidget *other = list == 1 ? w.List2 : w.List1;
    if (w.isHidden()) {
        // Where the chat log opens (the buttons put the log away), clear
        // of the phrase buttons, so that they can switch and close the
        // lists.
        ShowInPlace::Open(&w, [&] { PopupClearance::Open(c, &w, PopupPlace::BesideTable); });
        mine->show();
        other->hide();
        return;
    }
    if (mine->isVisible()) {
        w.hide();
        return;
    }
    mine->show();
    other->hide();
}

} // namespace Operate

void MainForm::ConnectPhraseButtons()
{
    for (PictureImage *b : {imgword1, imgword2})
        b->setMouseTracking(true);
    connect(imgword1, &PictureImage::clicked, this, &MainForm::imgword1_Click);
    connect(imgword2, &PictureImage::clicked, this, &MainForm::imgword2_Click);
    connect(imgword1, &PictureImage::mouseMove, this, &MainForm::imgword1_MouseMove);
    connect(imgword2, &PictureImage::mouseMove, this, &MainForm::imgword2_MouseMove);
}

void MainForm::imgword1_Click() { Operate::TogglePhrases(client_, 1); }
void MainForm::imgword2_Click() { Operate::TogglePhrases(client_, 2); }

// The lit picture comes once per run and stays: nothing puts the old one
// back.
void MainForm::imgword1_MouseMove()
{
    if (std::exchange(client_.window.word1Loaded, true))
        return;
    Image_Resource::LoadResPicture(kWord1HoverPicture, "GIF", imgword1);
}

void MainForm::imgword2_MouseMove()
{
    if (std::exchange(client_.window.word2Loaded, true))
        return;
    Image_Resource::LoadResPicture(kWord2HoverPicture, "GIF", imgword2);
}
