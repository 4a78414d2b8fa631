#include "table/seat_wind.h"

#include "client.h"
#include "table/picture_ids.h"
#include "table/random.h"
#include "table/resource_pictures.h"
#include "table/rounding.h"
#include "table/seat.h"
#include "table/sound.h"
#include "table/tile_images.h"
#include "table/tiles.h"
#include "table/waits.h"
#include "window/design_geometry.h"
#include "window/main_form.h"

namespace DG = DesignGeometry;

namespace NewGame {
namespace {
// The large standing wind faces: East, South, West, North at 144 to 147.
constexpr int kNorthFace = General::PICTURES_PER_VIEW * General::VIEW_STANDING + 3;
} // namespace

void DrawSeatWind(Client &c, int seatIndex)
{
    MainForm &f = *c.form;
    const TableState &t = c.table;
    if (c.sound.soundOn)
        Mod_Sound::PlaySound(c.sound, c.sound.soundFiles[SND_DEAL], 0);

    // Side by side across the middle of the table, their lower edge on its
    // horizontal middle.
    const float tableW = float(f.Pic1WidthTw() / DG::kTwipsPerPixel);
    const float tableH = float(f.Pic1HeightTw() / DG::kTwipsPerPixel);
    const float x0 = tableW / 2 - 2 * float(t.TileW[0]);
    const int y = General::RoundInt16(tableH / 2 - float(t.TileH[0]));
    for (int i = 0; i < 4; ++i) {
        PictureImage *tile = f.MJ_Image[std::size_t(i)];
        DG::Move(tile, x0 + float(i * t.TileW[0]), y, t.TileW[0], t.TileH[0]);
        General::SetTileImage(c, i, General::PIC_STANDING_BACK);
        tile->show();
    }
    General::SleepSeconds(c, 0.5f);

    std::mt19937 rng = General::ClockSeededRandom(c);
    General::SetTileImage(c, General::RandomBelow(rng, 4), kNorthFace - seatIndex);
    General::SleepSeconds(c, 0.5f);

    for (int i = 0; i < 4; ++i)
        f.MJ_Image[std::size_t(i)]->hide();
}

void ShowCompass(Client &c)
{
    SeatRecord &own = c.table.custom[0];
    if (own.Seat == 0)
        own.Seat = 1;
    const int k = General::MaskToIndex(own.Seat);
    // A disc that cannot be loaded leaves the one shown before.
    Image_Resource::LoadResPicture(Image_Resource::PicId(c.pics.compassPicIds, k), "GIF", c.form->ZhiNan);
    c.form->ZhiNan->show();
}

} // namespace NewGame
