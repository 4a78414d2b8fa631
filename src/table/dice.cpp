/*
 * Plays a roll whose result the caller already has. Both public functions hand their faces to one
 * routine that plays the sound, places the dice, swaps random tumbling pictures and then shows the
 * given faces. The random numbers drive only the tumbling, never the result. Each tumbling frame
 * waits, and when a wait reports that the table was left, false goes straight up to the caller.
 */
#include "table/dice.h"

#include "client.h"
#include "table/random.h"
#include "table/sound.h"
#include "table/waits.h"
#include "window/design_geometry.h"
#include "window/main_form.h"

namespace DG = DesignGeometry;

namespace NewGame {
namespace {

// ShowFace maps faces 1 to 6 to holders 0 to 5, so the ten tumbling pictures sit right behind
// them, in holders 6 to 15.
constexpr int kFirstTumbleFrame = 6;
constexpr int kTumbleFrames = 10;

// A die takes the picture of one of the hidden die holders.
void ShowDiePicture(Client &c, PictureImage *die, int holder)
{
    const auto &holders = c.form->SZ_Image;
    if (holder < 0 || holder >= int(holders.size()))
        return;
    const PictureImage *from = holders[std::size_t(holder)];
    die->setPixmap(from->pixmap());
    die->setProperty("picId", from->property("picId"));
}

// Faces 1 to 6 have a picture; any other value leaves the last tumbling
// frame on show.
void ShowFace(Client &c, PictureImage *die, int face)
{
    if (face >= 1 && face <= 6)
        ShowDiePicture(c, die, face - 1);
}

// `dice` says how many entries of `faces` and of Sai_Image are used, 1 or 2.
bool Roll(Client &c, const std::array<int, 2> &faces, int dice)
{
    MainForm &f = *c.form;
    if (c.sound.soundOn)
        Mod_Sound::PlaySound(c.sound, c.sound.soundFiles[SND_DICE], 0);

    const double sx = c.window.sx;
    const double sy = c.window.sy;
    if (dice == 2) {
        DG::Move(f.Sai_Image[0], 400 * sx, 344 * sy);
        DG::Move(f.Sai_Image[1], 560 * sx, 344 * sy);
    } else {
        DG::Move(f.Sai_Image[0], 500 * sx, 344 * sy);
    }
    for (int d = 0; d < dice; ++d)
        f.Sai_Image[std::size_t(d)]->show();

    std::mt19937 rng = General::ClockSeededRandom(c);
    const int n = 20 + General::RandomBelow(rng, 5);
    // The end is inclusive: with n between 20 and 24 the dice show 21 to 25 frames.
    for (int frame = 0; frame <= n; ++frame) {
        for (int d = 0; d < dice; ++d)
            ShowDiePicture(c, f.Sai_Image[std::size_t(d)],
                           kFirstTumbleFrame + General::RandomBelow(rng, kTumbleFrames));
        // Left meanwhile: the dice go with the table.
        if (!General::WaitSeconds(c, 0.002f)) {
            for (int d = 0; d < dice; ++d)
                f.Sai_Image[std::size_t(d)]->hide();
            return false;
        }
    }
    for (int d = 0; d < dice; ++d)
        ShowFace(c, f.Sai_Image[std::size_t(d)], faces[std::size_t(d)]);
    General::SleepSeconds(c, 0.6f);
    for (int d = 0; d < dice; ++d)
        f.Sai_Image[std::size_t(d)]->hide();
    return true;
}

} // namespace

bool RollDice(Client &c, std::array<std::int16_t, 2> &faces)
{
    for (std::int16_t &face : faces)
        if (face == 0)
            face = 1;
    return Roll(c, {faces[0], faces[1]}, 2);
}

bool RollDie(Client &c, int face)
{
    // The second face is a filler that is not read, since one die is rolled.
    return Roll(c, {face, 0}, 1);
}

} // namespace NewGame
