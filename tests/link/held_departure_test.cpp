// A table that moves on while the client still holds a departure over the
// hand's end. The props plug-in keeps the sheet waiting for its scores, so
// the hold lasts; meanwhile the stand-in server sends a robot away, seats a
// newcomer and starts the next hand without waiting for the client's ready.
// Everything behind the held departure must reach the table in the order
// the server sent it: only the ending hand's own frames may go ahead.
#include "../table/hand_fixture.h"
#include "game_server.h"
#include "link/commands.h"
#include "loopback.h"
#include "quick_table.h"
#include "server_books.h"
#include "standin_props.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>

namespace {

const QString kPluginDir = QStringLiteral(MJ_PLUGIN_DIR);

int CommandOf(const wire::Frame &f) { return f[wire::FrameAt::CmdHigh] << 8 | f[wire::FrameAt::Cmd]; }

std::uint32_t SerialOf(const wire::Frame &f)
{
    constexpr int at = GameServer::kSerialAt;
    return std::uint32_t(f[at]) | std::uint32_t(f[at + 1]) << 8 | std::uint32_t(f[at + 2]) << 16 |
           std::uint32_t(f[at + 3]) << 24;
}

wire::Frame FrameOf(const QByteArray &bytes)
{
    wire::Frame f{};
    std::copy(bytes.begin(), bytes.end(), f.begin());
    return f;
}

// The frames of the ending hand that may pass frames set aside behind a
// departure: without them the sheet would never come and the hold never end.
bool EndsTheHand(int cmd)
{
    return cmd == CMD_HAND_SCORE || cmd == CMD_SETTLEMENT || cmd == CMD_PROP_SCORE || cmd == CMD_PROP_44 ||
           cmd == CMD_PROP_45 || cmd == CMD_REVEAL || cmd == CMD_BUY_HORSE;
}

TEST(HeldDeparture, TheNextHandWaitsBehindItInTheServersOrder)
{
    GameServer::Options o = QuickTable(7, 3);
    o.props = true;
    o.moveOnUnready = true;
    GameServer server(o);
    std::vector<wire::Frame> sent;
    QObject::connect(&server, &GameServer::FrameSent, [&](const QByteArray &f) { sent.push_back(FrameOf(f)); });
    // The first hand's amounts as the server tells them, by screen
    // position: the table has moved on to the next hand by then.
    std::optional<std::array<double, 4>> firstAmounts;
    QObject::connect(&server, &GameServer::TableNews, [&](const QString &line) {
        const qsizetype at = line.indexOf(QStringLiteral("; scores: "));
        if (at < 0 || firstAmounts)
            return;
        std::array<double, 4> amounts{};
        static const QRegularExpression seat(QStringLiteral("seat (\\d+) ([+-]?\\d+)"));
        for (auto m = seat.globalMatch(line, at); m.hasNext();) {
            const QRegularExpressionMatch one = m.next();
            const int index = GameServer::MaskIndex(one.captured(1).toInt());
            amounts[std::size_t((server.OwnIndex() - index + 4) % 4)] = one.captured(2).toDouble();
        }
        firstAmounts = amounts;
    });
    ASSERT_TRUE(server.Listen());

    TestClient t;
    t.clock.stepPerRead = 0.3;
    Client &c = t.c();
    c.results.Prop_Dir = kPluginDir;
    std::optional<std::array<double, 4>> firstSheet;
    c.results.onSheet = [&](const QString &) {
        if (!firstSheet)
            firstSheet = c.table.handAmount;
    };

    // What the client set aside, and what it dispatched, in order.
    std::set<int> setAside;
    bool nextHandSetAside = false;
    const auto lookAtHeld = [&] {
        int starts = 0;
        for (const wire::HeldFrame &h : c.link.heldLeaves) {
            setAside.insert(CommandOf(h.bytes));
            starts += CommandOf(h.bytes) == CMD_HAND_START;
        }
        nextHandSetAside = nextHandSetAside || starts > 0;
    };
    std::vector<wire::Frame> dispatched;
    int handStarts = 0;
    bool ownOfferChecked = false;
    std::vector<std::string> faults;
    c.link.onDispatched = [&] {
        lookAtHeld();
        const wire::Frame &f = c.link.Msg;
        dispatched.push_back(f);
        const int cmd = CommandOf(f);
        handStarts += cmd == CMD_HAND_START;
        // The next hand began without the own ready: the table waits for it
        // no more. Its countdown would share the turns' seconds and send a
        // ready in the middle of the hand.
        if (cmd == CMD_HAND_START && handStarts == 2 && c.link.readyTimer.on)
            faults.push_back("the ready countdown runs on into the next hand");
        // The next hand's first question to the own seat: the table as the
        // server had it when it asked.
        if (ownOfferChecked || cmd != CMD_CLAIM_OFFER || (f[wire::FrameAt::Seat] & 15) != c.table.custom[0].Seat)
            return;
        const auto &journal = server.Journal();
        const auto e = std::find_if(journal.begin(), journal.end(),
                                    [&](const GameServer::JournalEntry &j) { return j.serial == SerialOf(f); });
        if (e == journal.end() || e->hand != 2)
            return;
        ownOfferChecked = true;
        if (handStarts != 2) {
            faults.push_back("the next hand's first offer came before its start");
            return;
        }

        std::vector<int> want(e->ownHand.begin(), e->ownHand.end());
        if (Sorted(OwnHand(c)) != want)
            faults.push_back("the own hand at the next hand's first offer is not the server's");
        const int own = server.OwnIndex();
        for (int v = 0; v < 4; ++v) {
            const QString name = server.Players()[std::size_t(ServerSeatOf(own, v))].nickname;
            if (c.link.users[std::size_t(v)].NickName != name)
                faults.push_back("position " + std::to_string(v) + " shows " +
                                 c.link.users[std::size_t(v)].NickName.toStdString() + ", not " + name.toStdString());
        }
    };

    ASSERT_TRUE(c.form->Form_Load(
        QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$1$%2$").arg(server.Port()).arg(int(StandinProps::WithoutBoxes))));
    // The plug-in keeps its scores to itself: the sheet waits for them (until
    // the client gives up on them), and with it the departure.
    ASSERT_TRUE(WaitUntil([&] { return c.results.Prop_Dll != nullptr; }));
    auto *plugin = dynamic_cast<StandinProps *>(c.results.Prop_Dll);
    ASSERT_NE(plugin, nullptr);
    plugin->WithholdScores();

    ASSERT_TRUE(WaitUntil([&] {
        lookAtHeld();
        return ownOfferChecked && c.link.heldLeaves.empty();
    })) << "hand starts dispatched: " << handStarts;
    c.link.onDispatched = nullptr;

    // The test looked at what it names: the departure was held, and the next
    // hand came while it was.
    ASSERT_EQ(server.Departures(), 1);
    EXPECT_TRUE(setAside.count(CMD_PLAYER_LEFT)) << "the departure was never held";
    ASSERT_TRUE(nextHandSetAside) << "the next hand never came while the departure was held";

    // Each frame dispatched in its place among those the server sent: only
    // the ending hand's frames went ahead of frames sent before them, and
    // none sent after the next hand began.
    std::vector<std::size_t> order;
    std::vector<bool> taken(sent.size(), false);
    for (const wire::Frame &f : dispatched) {
        std::size_t i = 0;
        while (i < sent.size() && (taken[i] || sent[i] != f))
            ++i;
        ASSERT_LT(i, sent.size()) << "a frame the server never sent, command " << CommandOf(f);
        taken[i] = true;
        order.push_back(i);
    }
    std::size_t nextHandAt = sent.size();
    for (std::size_t i = 0, starts = 0; i < sent.size(); ++i)
        if (CommandOf(sent[i]) == CMD_HAND_START && ++starts == 2) {
            nextHandAt = i;
            break;
        }
    std::ostringstream ahead;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const bool overtook = std::any_of(order.begin() + std::ptrdiff_t(k) + 1, order.end(),
                                          [&](std::size_t later) { return later < order[k]; });
        if (!overtook)
            continue;
        const int cmd = CommandOf(sent[order[k]]);
        if (!EndsTheHand(cmd) || order[k] > nextHandAt)
            ahead << " command " << cmd << " (sent " << order[k] << ", the next hand at " << nextHandAt << ");";
    }
    EXPECT_TRUE(ahead.str().empty()) << "dispatched ahead of frames sent before them:" << ahead.str();

    for (const std::string &f : faults)
        ADD_FAILURE() << f;
    EXPECT_TRUE(ownOfferChecked);
    ASSERT_TRUE(firstSheet.has_value());
    ASSERT_TRUE(firstAmounts.has_value());
    EXPECT_EQ(PositionDifferences("amount", *firstSheet, *firstAmounts), "") << "the first hand's sheet";
}

} // namespace
