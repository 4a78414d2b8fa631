#include "client.h"
#include "link/command_handlers.h"
#include "platform/clock.h"
#include "table/flipped_tile.h"
#include "table/hand_sort.h"
#include "table/resource_pictures.h"
#include "table/seat.h"
#include "table/tiles.h"
#include "table/waits.h"
#include "window/main_form.h"
#include "window/stacking.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace General {

namespace {

// The event loop runs until the control reports the end of its pass,
// sleeping between events rather than spinning. The pass is also timed on
// the table's clock, so the wait ends even if the control never reports.
// False when the table was left meanwhile; the wait ends then.
bool WaitForOnePass(Client &c, ucAniGIF *gif)
{
    const TableWatch watch(c);
    int passMs = 0;
    for (int i = 1; i <= gif->FrameCount(); ++i)
        passMs += std::max(gif->Frames().Frame(i).Delay, gif->MinFrameDelay());
    const double limit = passMs / 1000.0 + 1.0;
    const double start = c.clock.SecondsSinceMidnight();
    QPointer<ucAniGIF> watched(gif);
    while (watched && watched->Action() != ucAniGIF::PLAY_STOPPED && !watch.Left()) {
        double elapsed = c.clock.SecondsSinceMidnight() - start;
        if (elapsed < 0)
            elapsed += 86400.0;  // past midnight
        if (elapsed > limit)
            break;
        QEventLoop loop;
        QObject::connect(gif, &ucAniGIF::LoopsEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return !watch.Left();
}

} // namespace

void OnLaiZi(Client &c)
{
    TableState &t = c.table;
    MainForm &f = *c.form;
    t.flippedTile = c.link.info.value[3] & 255;
    t.laiZiTile = c.link.info.value[2] & 255;
    // A code that names no tile shows no face.
    const std::optional<int> face =
        Image_Resource::PicId(c.pics.tilePicIds, General::TilePicture(General::VIEW_STANDING, t.laiZiTile));

    if ((c.link.info.value[1] & 255) >= 1) {
        f.LaiZi->setPixmap(f.lianlaiImg->pixmap());
        f.LaiZi->setProperty("picId", f.lianlaiImg->property("picId"));
        f.LaiZi->show();
        f.LZ_Image->show();
        Image_Resource::LoadResPicture(face, "GIF", f.LZ_Image);

        ucAniGIF *gif = f.uc_lianLai;
        const bool loaded = gif->LoadAnimatedGIF_Array(Image_Resource::LoadResData(876, u"GIF").value_or(QByteArray()));
        gif->setLoops(1);
        Stacking::BringToFront(gif);
        f.img_lianLaiBack->show();
        gif->show();
        if (c.sound.soundOn) {
            Mod_Sound::PlaySound(c.sound, c.sound.soundFiles[SND_LIANLAI], 0);
            Mod_Sound::SetVolume(c.sound, 3000);
        }
        // The event loop runs until the control reports the end of its one
        // pass; it sleeps in between instead of spinning.
        const bool stayed = !loaded || gif->Action() == ucAniGIF::PLAY_STOPPED || WaitForOnePass(c, gif);
        f.img_lianLaiBack->hide();
        // Left during the animation: it goes with the table, and the
        // flipped tile is not turned up on the emptied one.
        if (!stayed) {
            gif->SetAction(ucAniGIF::PLAY_STOPPED);
            gif->hide();
            return;
        }
    } else {
        f.LaiZi->setPixmap(f.laiziImg->pixmap());
        f.LaiZi->setProperty("picId", f.laiziImg->property("picId"));
        f.LaiZi->show();
        f.LZ_Image->show();
        Image_Resource::LoadResPicture(face, "GIF", f.LZ_Image);
    }

    t.wallHead = ((t.wallHead % WALL_SIZE) + WALL_SIZE) % WALL_SIZE;
    t.flippedImage = t.wallHead;
    t.wallHead = (t.wallHead + 1) % WALL_SIZE;
    t.wallTaken[std::size_t(t.flippedImage)] = 1;
    if (t.flippedImage == t.wallTail)
        t.wallTail = (t.wallTail + 1) % WALL_SIZE;
    Operate::ShowFlippedTile(c);
    if (!c.link.onlookerMode)
        Operate::SortHand(c, POS_SELF, t.custom[POS_SELF].HandCount);
}

} // namespace General
