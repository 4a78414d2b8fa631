// A hand joined under way, on the display's screen: the seated table gets
// CMD_HAND_STATE and four snapshot frames (melds, one-tile kongs, hands,
// long rivers), is photographed into the folder named on the command line,
// and the picture is checked: the window on the screen as drawn, the own
// hand, melds and first river row in sight as their tiles are drawn, the
// wild tile standing beside the table, the flipped tile face up and the
// compass as before the link was lost, the wall as long as the snapshot left
// it, and the strip's reconnect line gone once the hand is back. The screen
// is read as the X server shows it, by a separate program.
#include "../table/table_fixture.h"
#include "screen_checks.h"
#include "test_client.h"
#include "table/resource_pictures.h"
#include "table/tiles.h"
#include "window/main_form.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <vector>

namespace {

using ScreenCheck::AloneOnTable;
using ScreenCheck::Check;
using ScreenCheck::Match;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

constexpr int kWild = 0x87;

struct Seat {
    int mask, discards;
    std::vector<int> exposed, concealed;
};

RawFrame SnapshotFrame(const Seat &s, int head)
{
    RawFrame f;
    f.Cmd(CMD_TABLE_SNAPSHOT).Set(6, {s.mask}).Set(7, {s.discards}).Set(10, {0, head}).Set(14, {0, 1});
    int g = 0;
    for (int code : s.exposed)
        f.Set(16 + 2 * g++, {0x20, code});
    for (int code : s.concealed)
        f.Set(16 + 2 * g++, {0x10, code});
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;

    auto t = SeatedClientOn(run.size);
    MainForm &f = *t->c().form;
    Check(ScreenCheck::WaitExposed(&f), QStringLiteral("the window is exposed"));
    SeatTable(*t, 0);

    const std::vector<Seat> seats = {
        {1, 9, {0x24, 0x24, 0x24}, {0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28}},
        {2, 17, {0x15, kWild, 0x23, 0x23, 0x23, 0x23}, std::vector<int>(10, 0x11)},
        {4, 10, {}, std::vector<int>(13, 0x11)},
        {8, 9, {0x48, 0x48, 0x48, 0x49, 0x49, 0x49}, std::vector<int>(7, 0x11)},
    };
    int head = 1;
    for (const Seat &s : seats)
        head += int(s.exposed.size() + s.concealed.size()) + s.discards;
    // Back from a lost link: the server takes the reconnect, then sends the hand.
    RawFrame back;
    back.Cmd(CMD_RECONNECT_RESULT).Set(15, {1});
    Dispatch(*t, back);
    const QString waiting = f.Sysmsg[0]->count() ? f.Sysmsg[0]->item(0)->text() : QString();
    Check(waiting.contains(QStringLiteral("重连")), QStringLiteral("while the hand comes back the strip says: \"%1\"").arg(waiting));
    RawFrame state;
    state.Cmd(CMD_HAND_STATE).Set(6, {1}).Set(8, {0, 3, 0, 4, 0, kWild, 0, 0x86});
    Dispatch(*t, state);
    for (const Seat &s : seats)
        Dispatch(*t, SnapshotFrame(s, head));
    Settle(800);

    const TableState &tb = t->c().table;
    Check(tb.snapshotApplied, QStringLiteral("the snapshot is laid out"));
    const QString file = run.SizePath(QStringLiteral("restored"));
    // Read again, once the window manager has caught up, until the screen
    // shows the window as drawn: a loaded machine paints it when it can.
    ScreenCheck::WaitManagerCaughtUp();
    const QImage shot =
        ScreenCheck::GrabOutsideSavedUntil(file, [&f](const QImage &s) { return ScreenCheck::ShownAsDrawn(s, &f) > 0.97; });

    const double same = ScreenCheck::ShownAsDrawn(shot, &f);
    Check(same > 0.97, QStringLiteral("%1% of the window on the screen as drawn").arg(int(same * 100)));

    const SeatRecord &own = tb.custom[0];
    for (int k = own.HandStart; k < own.HandStart + own.HandCount; ++k)
        ScreenCheck::CheckTileDrawn(shot, f, own.Slot[std::size_t(k)].ImgIndex, QStringLiteral("own hand slot %1").arg(k));
    for (int k = 1; k <= own.MeldEnd - 3; ++k)
        ScreenCheck::CheckTileDrawn(shot, f, own.Slot[std::size_t(k)].ImgIndex, QStringLiteral("own meld slot %1").arg(k));
    for (int k = 0; k < 8; ++k)
        ScreenCheck::CheckTileDrawn(shot, f, tb.riverImages[0][std::size_t(k)], QStringLiteral("own river tile %1").arg(k));
    // The right seat's melds overlap as its column does; its red-dragon kong
    // lies in front of them.
    ScreenCheck::CheckTileDrawn(shot, f, tb.meldImages[3][0], QStringLiteral("the right seat's red-dragon kong"));

    const double wild = Match(shot, OnScreen(f.LZ_Image), AloneOnTable(f, f.LZ_Image));
    Check(f.LZ_Image->isVisible() && wild > 0.9,
          QStringLiteral("the wild tile stands beside the table, %1% as drawn").arg(int(wild * 100)));

    const double compass = Match(shot, OnScreen(f.ZhiNan), AloneOnTable(f, f.ZhiNan));
    Check(f.ZhiNan->isVisible() && compass > 0.9,
          QStringLiteral("the compass stands as before the loss, %1% as drawn").arg(int(compass * 100)));
    const int flipped = tb.flippedImage;
    Check(flipped >= 0 && flipped < WALL_SIZE, QStringLiteral("the flipped tile has its sprite (%1)").arg(flipped));
    if (flipped >= 0 && flipped < WALL_SIZE) {
        const int pic = f.MJ_Image[std::size_t(flipped)]->property("picId").toInt();
        const auto face = Image_Resource::PicId(t->c().pics.tilePicIds,
                                                General::TilePicture(tb.wallTail / WALL_SIDE, tb.flippedTile));
        Check(face && pic == *face, QStringLiteral("the flipped tile 0x%1 shows its face (picture %2, its face %3)")
                                        .arg(tb.flippedTile, 0, 16)
                                        .arg(pic)
                                        .arg(face.value_or(-1)));
        ScreenCheck::CheckTileDrawn(shot, f, flipped, QStringLiteral("the flipped tile"));
    }
    QStringList strip;
    for (const QListWidget *line : f.Sysmsg)
        for (int i = 0; i < line->count(); ++i)
            strip << line->item(i)->text();
    Check(!strip.join(QString()).contains(QStringLiteral("重连")),
          QStringLiteral("the hand is back and the strip no longer says it reconnects: [%1]").arg(strip.join(QStringLiteral(" | "))));

    int wall = 0, left = 0;
    for (int place = 0; place < WALL_SIZE; ++place) {
        left += tb.wallTaken[std::size_t(place)] == 0;
        wall += tb.wallTaken[std::size_t(place)] == 0 && f.MJ_Image[std::size_t(place)]->isVisible();
    }
    Check(left == WALL_SIZE - head && wall == left,
          QStringLiteral("the wall shows %1 tiles of %2 left").arg(wall).arg(WALL_SIZE - head));

    std::printf("%d failures\n", ScreenCheck::Failures());
    return ScreenCheck::Failures() == 0 ? 0 : 1;
}
