// The quick phrases: the lists read from chat.ini (GBK), the two buttons
// that open, switch and close the window, the frame a double-click sends,
// and what hides the window.
#include "../table/hand_fixture.h"
#include "link/commands.h"
#include "list_items.h"
#include "table/gbk.h"
#include "window/hot_keys.h"
#include "window/quick_phrases.h"
#include "window/popup_place.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

#include <cmath>
#include <span>

namespace {

const QSize kSmallLayout{800, 600};

// Writes chat.ini into the client's program folder, in GBK with CR LF.
void WriteChatIni(TestClient &t, const QString &text)
{
    // The file gets CR LF line ends whatever the host, because the file is opened without
    // QIODevice::Text and the bytes go out as they are.
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    QFile f(t.app.folder.filePath(QStringLiteral("chat.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const std::string gbk = Gbk::Encode(crlf);
    f.write(gbk.data(), qint64(gbk.size()));
}

// The lists differ in length and in every phrase, so a look-up in the wrong list gives a wrong
// text or, at item 3, an empty one.
const QString kTwoLists = QStringLiteral("[Phrase1]\nnum=3\n1=大家好\n2=快一点\n3=好牌\n"
                                         "[Phrase2]\nnum=2\n1=你好\n2=时间到了，快出牌呀\n");

std::unique_ptr<TestClient> AtTable(QSize screen = kLargeScreen)
{
    auto t = PlayingClient(0, 1, screen);
    Client &c = t->c();
    c.form->SetWindowTw({1200, 900, c.form->WindowTw().width(), c.form->WindowTw().height()});
    c.form->show();
    // This name opens the text of each phrase the tests expect to be sent.
    c.link.users[0].NickName = QStringLiteral("alice");
    return t;
}

// What one chat frame says, decoded. The defaulted comparison lets whole vectors be compared, so
// that order and number of frames count too.
struct PhraseSent {
    int list = 0, whisperSeat = 0, item = 0;
    QString text;
    bool operator==(const PhraseSent &) const = default;
};
// Found by googletest through the namespace of PhraseSent; without it a failed comparison would
// print raw bytes.
std::ostream &operator<<(std::ostream &os, const PhraseSent &p)
{
    return os << "list " << p.list << " item " << p.item << " whisper " << p.whisperSeat << " "
              << p.text.toStdString();
}

// Empties the send ring and returns the chat frames in the order they were sent. Frames are
// consumed, so each call sees just what was sent since the one before.
std::vector<PhraseSent> TakeChat(TestClient &t)
{
    std::vector<PhraseSent> out;
    auto &ring = t.c().link.sendRing;
    while (ring.Unread() >= wire::FRAME_SIZE) {
        const wire::Frame f = ring.TakeFrame();
        // Frames of other commands are taken out too and lost to later checks.
        if (f[3] != CMD_CHAT)
            continue;
        // The numbers are two bytes each, high byte first: bytes 0 and 4 at offsets 10 and 11 give
        // whisper seat 4. The text is GBK in the 200 bytes from offset 16.
        out.push_back({f[8] << 8 | f[9], f[10] << 8 | f[11], f[14] << 8 | f[15],
                       Gbk::Decode(std::span(f).subspan(16, 200))});
    }
    return out;
}

// Emits the list's signal instead of sending mouse events, so it works on a list that is hidden.
// The row is made current first because the window's double-click handlers take no argument that
// could name it.
void DoubleClick(QListWidget *list, int row)
{
    list->setCurrentRow(row);
    Q_EMIT list->itemDoubleClicked(list->item(row));
}

// Reads UTF-8, unlike chat.ini. A file that cannot be opened gives an empty list, which the caller
// has to check for.
QStringList ReadLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // A closing line feed leaves an empty last piece: "a\nb\n" splits into a, b and an empty
    // string. Empty lines further up stay, as they count in the numbering.
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

} // namespace

TEST(QuickPhrases, TheBuiltChatIniIsGbkAndFillsBothListsFromThePhraseFiles)
{
    QFile built(QStringLiteral(MJ_CHAT_INI));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    const QByteArray bytes = built.readAll();
    EXPECT_TRUE(bytes.contains("\r\n"));
    EXPECT_FALSE(bytes.contains(QStringLiteral("大家好").toUtf8())) << "the file is GBK, not UTF-8";

    auto t = AtTable();
    // Copied before the first look-up, since that is when the lists are read.
    QFile::copy(built.fileName(), t->app.folder.filePath(QStringLiteral("chat.ini")));
    const QString dir = QStringLiteral(MJ_PHRASE_LISTS);
    for (int list : {1, 2}) {
        SCOPED_TRACE(list);
        const QStringList lines = ReadLines(dir + (list == 1 ? "/phrases.txt" : "/phrases2.txt"));
        // Stops here if the phrase file was not found; with no lines the loop below would check
        // nothing and pass.
        ASSERT_GE(lines.size(), 5);
        for (int k = 1; k <= lines.size(); ++k)
            EXPECT_EQ(Forms::QuickPhrase(t->c(), list, k), lines[k - 1]);
        // One past the last phrase: the built count must not be larger than the number of lines.
        EXPECT_EQ(Forms::QuickPhrase(t->c(), list, int(lines.size()) + 1), QString());
    }
}

TEST(QuickPhrases, ListsAsTheFileHasThem)
{
    struct Case {
        const char *name;
        // An optional keeps "no file at all" apart from a file that is there but empty.
        std::optional<QString> ini;  // none: no chat.ini
        QStringList list1, list2;
    };
    const Case cases[] = {
        {"two lists", kTwoLists, {"大家好", "快一点", "好牌"}, {"你好", "时间到了，快出牌呀"}},
        {"a missing key is an empty line", QStringLiteral("[Phrase1]\nnum=3\n1=一\n3=三\n"), {"一", "", "三"}, {}},
        {"no file", std::nullopt, {}, {}},
        {"a count that is no number", QStringLiteral("[Phrase1]\nnum=abc\n1=一\n[Phrase2]\nnum=\n1=二\n"), {}, {}},
        {"a count rounded", QStringLiteral("[Phrase1]\nnum=1.6\n1=一\n2=二\n"), {"一", "二"}, {}},
        {"a negative count", QStringLiteral("[Phrase1]\nnum=-4\n1=一\n"), {}, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A new client for each case, so that no lists read for the case before are left over.
        auto t = AtTable();
        if (k.ini)
            WriteChatIni(*t, *k.ini);
        huifu &w = Forms::PhraseWindow(t->c());
        EXPECT_EQ(ListItems(w.List1), k.list1);
        EXPECT_EQ(ListItems(w.List2), k.list2);
    }
}

TEST(QuickPhrases, APhraseIsLookedUpByListAndNumberFromOne)
{
    auto t = AtTable();
    WriteChatIni(*t, kTwoLists);
    Client &c = t->c();
    // Looked up before any button was used: the lists are read then.
    EXPECT_EQ(Forms::QuickPhrase(c, 1, 1), QStringLiteral("大家好"));
    EXPECT_EQ(Forms::QuickPhrase(c, 2, 2), QStringLiteral("时间到了，快出牌呀"));
    // Just outside each range: list 1 ends at item 3, list 2 at item 2, items start at 1, and
    // there is no list 0 or 3.
    for (auto [list, item] : {std::pair{1, 0}, {1, 4}, {2, 3}, {0, 1}, {3, 1}, {1, -1}, {2, 32767}})
        EXPECT_EQ(Forms::QuickPhrase(c, list, item), QString()) << list << "/" << item;
    ASSERT_TRUE(c.window.phraseWindow);
    EXPECT_FALSE(c.window.phraseWindow->isVisible()) << "a look-up does not open the window";
}

TEST(QuickPhrases, TheButtonsOpenSwitchAndCloseTheWindow)
{
    for (QSize screen : {kLargeScreen, kSmallLayout}) {
        SCOPED_TRACE(screen.width());
        auto t = AtTable(screen);
        WriteChatIni(*t, kTwoLists);
        Client &c = t->c();
        MainForm &f = *c.form;

        f.imgword2_Click();
        huifu &w = *c.window.phraseWindow;
        ASSERT_TRUE(w.isVisible());
        EXPECT_TRUE(w.List2->isVisible());
        EXPECT_FALSE(w.List1->isVisible());
        EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
        // Where the chat log opens: at the table area's left edge, ending
        // above the own hand (its top 564, a chosen tile 10 higher, a gap
        // of 4), clear of the phrase buttons that switch and close it.
        const double s = c.window.sx;
        const QRectF table = f.WindowTw();
        const double x0 = table.left() + f.Pic1LeftTw(), y0 = table.top() + f.Pic1TopTw();
        // All in twips, 15 to a pixel. With s = 1 the window's bottom lies 564 - 10 - 4 = 550
        // pixels below the table area's top, so a window 180 high starts at 370. The 10 of the
        // chosen tile is not scaled.
        const QPointF want(x0 + 8 * s * 15, y0 + (564 * s - 10 - 4 * s) * 15 - w.height() * 15);
        const QPoint at = w.pos();
        // Whole pixels, halves to even.
        EXPECT_EQ(at, QPoint(int(std::nearbyint(want.x() / 15)), int(std::nearbyint(want.y() / 15))));
        EXPECT_EQ(w.size(), QSize(qRound(320 * s), qRound(180 * s)));
        EXPECT_FALSE(w.geometry().intersects(QRect(f.imgword1->mapToGlobal(QPoint()), f.imgword1->size())));
        EXPECT_FALSE(w.geometry().intersects(QRect(f.imgword2->mapToGlobal(QPoint()), f.imgword2->size())));

        // The other button switches lists where the window stands, again
        // hides it.
        w.move(at + QPoint(7, 5));
        f.imgword1_Click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.List1->isVisible());
        EXPECT_FALSE(w.List2->isVisible());
        EXPECT_EQ(w.pos(), at + QPoint(7, 5));
        f.imgword1_Click();
        EXPECT_FALSE(w.isVisible());
        // Opened again: placed again, with the button's list.
        f.imgword2_Click();
        EXPECT_TRUE(w.List2->isVisible());
        EXPECT_EQ(w.pos(), at);
    }
}

TEST(QuickPhrases, ADoubleClickSendsThePhraseWithItsListAndNumber)
{
    auto t = AtTable();
    WriteChatIni(*t, kTwoLists);
    Client &c = t->c();
    MainForm &f = *c.form;
    f.imgword2_Click();
    huifu &w = *c.window.phraseWindow;

    DoubleClick(w.List2, 1);
    // Row 1 goes out as item 2, since rows count from zero and phrases from one.
    EXPECT_EQ(TakeChat(*t), (std::vector<PhraseSent>{{2, 0, 2, QStringLiteral("alice说道: 时间到了，快出牌呀")}}));
    EXPECT_FALSE(w.isVisible());

    // Two at once both go: phrases know no pause between lines.
    DoubleClick(w.List1, 0);
    DoubleClick(w.List1, 2);
    EXPECT_EQ(TakeChat(*t), (std::vector<PhraseSent>{{1, 0, 1, QStringLiteral("alice说道: 大家好")},
                                                     {1, 0, 3, QStringLiteral("alice说道: 好牌")}}));

    // In whisper mode the phrase alone goes as the whisper; what was typed
    // after the prefix is dropped, and the whisper mode ends.
    c.link.whisperPrefix = QStringLiteral("你对bob说:");
    c.link.whisperSeat = 4;
    f.Chat->setText(QStringLiteral("你对bob说:随便写的"));
    DoubleClick(w.List1, 1);
    EXPECT_EQ(TakeChat(*t), (std::vector<PhraseSent>{{1, 4, 2, QStringLiteral("alice对bob说:快一点")}}));
    EXPECT_TRUE(f.Chat->text().isEmpty());
    EXPECT_TRUE(c.link.whisperPrefix.isEmpty());

    // Typed text without the prefix is dropped as well.
    f.Chat->setText(QStringLiteral("写了一半"));
    // The whisper seat 0 expected next also shows that the 4 set above no longer goes out once the
    // whisper has been sent.
    DoubleClick(w.List2, 0);
    EXPECT_EQ(TakeChat(*t), (std::vector<PhraseSent>{{2, 0, 1, QStringLiteral("alice说道: 你好")}}));
    EXPECT_TRUE(f.Chat->text().isEmpty());
}

TEST(QuickPhrases, EmptyListsSendNothing)
{
    auto t = AtTable();  // no chat.ini
    Client &c = t->c();
    c.form->imgword1_Click();
    huifu &w = *c.window.phraseWindow;
    EXPECT_TRUE(w.isVisible()) << "the window opens, empty";
    // The handlers are called directly, as an empty list has no row to double-click; they must
    // cope with no current row.
    w.List1_DblClick();
    w.List2_DblClick();
    EXPECT_TRUE(TakeChat(*t).empty());
}

TEST(QuickPhrases, TheTableTheDragStripAndTheBossKeyHideTheWindow)
{
    struct Way {
        const char *name;
        std::function<void(MainForm &)> act;
    };
    const Way ways[] = {
        {"a click on the bare table", [](MainForm &f) { f.Pic1_Click(); }},
        {"the drag strip", [](MainForm &f) { f.LbMove_MouseDown(1, 0, 5, 5); }},
        {"the boss key", [](MainForm &f) { f.Form_KeyDown(HotKeys::VK_F1, 0); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        auto t = AtTable();
        WriteChatIni(*t, kTwoLists);
        Client &c = t->c();
        c.form->imgword1_Click();
        ASSERT_TRUE(c.window.phraseWindow->isVisible());
        way.act(*c.form);
        EXPECT_FALSE(c.window.phraseWindow->isVisible());
    }
}

TEST(QuickPhrases, TheButtonsLightUpOnceAndStayLit)
{
    auto t = AtTable();
    MainForm &f = *t->c().form;
    struct Case {
        PictureImage *button;
        // A pointer to the handler, so both buttons run through the same steps.
        void (MainForm::*move)();
        int lit;
    } cases[] = {{f.imgword1, &MainForm::imgword1_MouseMove, 501}, {f.imgword2, &MainForm::imgword2_MouseMove, 503}};
    for (const Case &k : cases) {
        EXPECT_FALSE(k.button->property("picId").isValid());
        (f.*k.move)();
        EXPECT_EQ(k.button->property("picId").toInt(), k.lit);
        // An invalid QVariant removes the property again, so a second load would show as a new
        // picId. Staying invalid after the second move proves that the picture was not loaded
        // twice.
        k.button->setProperty("picId", QVariant());
        (f.*k.move)();
        EXPECT_FALSE(k.button->property("picId").isValid()) << "loaded once per run";
    }
}
