#include "window/chat_log.h"

#include "client.h"
#include "table/text_helpers.h"
#include "window/control_setup.h"
#include "window/hot_keys.h"
#include "window/main_form.h"
#include "window/popup_place.h"
#include "window/popup_scale.h"
#include "window/table_controls.h"
#include "window/text_fit.h"
#include "window/window_art.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>

#include <algorithm>

namespace {

constexpr int kWidth = 320, kHeight = 180;
// See-through where the window system can show it: 200 of 255.
constexpr double kOpacity = 200.0 / 255.0;

// The list's keys to the window's key handler, as the platform codes them.
class ListKeys : public QObject {
public:
    explicit ListKeys(Talk *talk) : QObject(talk), talk_(talk) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            talk_->Text1_KeyDown(HotKeys::KeyCode(*static_cast<QKeyEvent *>(event)), 0);
        return false;
    }

private:
    Talk *talk_;
};

void DropOldestLines(QListWidget *list)
{
    while (list->count() > Forms::kChatLogMostLines)
        delete list->takeItem(0);
}

void ScrollToEnd(QListWidget *list)
{
    if (list->count() > 0)
        list->scrollToItem(list->item(list->count() - 1), QAbstractItemView::PositionAtTop);
}

} // namespace

Talk::Talk(Client &client, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), client_(client)
{
    setWindowTitle(QStringLiteral("聊天"));
    setFixedSize(kWidth, kHeight);
    setWindowOpacity(kOpacity);
    WindowArt::ShowAsBackground(this, QStringLiteral("chat_log"));

    Text1 = new QListWidget(this);
    Text1->setGeometry(8, 16, 305, 158);
    // A line of 46 columns (23 double-byte characters) fits the width.
    Text1->setFont(ControlSetup::SongFont(9));
    Text1->setTextElideMode(Qt::ElideNone);
    // Every line is one row of the same font: the list need not measure
    // each of them again whenever a line is added and it scrolls.
    Text1->setUniformItemSizes(true);
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setStyleSheet(QStringLiteral("QListWidget { background: rgb(24, 14, 6); color: rgb(255, 236, 180); }"));
    Text1->installEventFilter(new ListKeys(this));

    Label1 = new TextLabel(this);
    Label1->setGeometry(8, 0, 305, 17);
    WindowArt::SetHandPointer(Label1);
    connect(Label1, &TextLabel::clicked, this, &Talk::Label1_Click);

    // Until the toggle places it: 0.30 and 0.66 of the table window's size
    // from the screen's corner.
    const QRectF table = PopupPlace::GeometryTw(parent);
    PopupPlace::MoveTw(this, 0.30 * table.width(), 0.66 * table.height());
    hide();
}

void Talk::Label1_Click() { hide(); }

void Talk::Text1_KeyDown(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    std::array<int, 2> &seen = client_.window.hotKeyState;
    if (KeyCode == HotKeys::VK_ALT)
        seen[0] = 1;
    else if (KeyCode == HotKeys::VK_C)
        seen[1] = 1;
    else
        seen = {0, 0};
    if (seen[0] == 1 && seen[1] == 1) {
        seen = {0, 0};
        hide();
    }
}

namespace Forms {

Talk &ChatLog(Client &c)
{
    if (!c.window.chatLog) {
        c.window.chatLog = new Talk(c, c.form.get());
        // With the smaller table it shrinks no further than its lines stay
        // readable (by the table's factor their digits came out at 8
        // pixels), and never beyond its size on the large table.
        QListWidget *list = c.window.chatLog->Text1;
        const double readable = double(TextFit::InkReadablePixels(list->font())) / QFontInfo(list->font()).pixelSize();
        PopupScale::FollowLayout(c.window.chatLog, std::min(1.0, std::max(c.window.sx, readable)));
        // Its lines are wrapped at 23 double-byte characters: in a size
        // whose characters and digits read, drawn a little closer where the
        // list's width beside the scroll bar of a full log needs it.
        list->setFont(TextFit::LineFont(TextFit::Readable(list->font()), QString(23, QChar(0x56FD)) + QLatin1Char('0'),
                                        QSize(TextFit::LineWidth(list, true), 0)));
    }
    return *c.window.chatLog;
}

bool ChatLogLoaded(const Client &c) { return !c.window.chatLog.isNull(); }

void AddChatLogText(Client &c, const QString &text, int width)
{
    QListWidget *list = ChatLog(c).Text1;
    General::AddWrappedText(list, text, width);
    DropOldestLines(list);
    ScrollToEnd(list);
}

void AddChatLogLine(Client &c, const QString &line)
{
    QListWidget *list = ChatLog(c).Text1;
    list->addItem(line);
    DropOldestLines(list);
    ScrollToEnd(list);
}

int ChatLogLineCount(const Client &c) { return ChatLogLoaded(c) ? c.window.chatLog->Text1->count() : 0; }

void ClearChatLog(Client &c)
{
    if (ChatLogLoaded(c))
        c.window.chatLog->Text1->clear();
}

} // namespace Forms
