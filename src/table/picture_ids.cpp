#include "table/picture_ids.h"

namespace Image_Resource {

namespace {

template <std::size_t N>
void FillFrom(std::array<int, N> &table, int first)
{
    for (std::size_t i = 0; i < N; ++i)
        table[i] = first + int(i);
}

} // namespace

PictureIds InitResourceIds(double sx)
{
    PictureIds ids;
    FillFrom(ids.tilePicIds, 201);
    FillFrom(ids.claimButtonPicIds, 141);
    FillFrom(ids.claimWordPicIds, 183);
    FillFrom(ids.dicePicIds, 161);
    FillFrom(ids.smallDicePicIds, 600);
    FillFrom(ids.compassPicIds, 126);
    FillFrom(ids.bannerPicIds, 123);
    FillFrom(ids.dialogButtonPicIds, 130);
    FillFrom(ids.videoSkinPicIds, 870);
    FillFrom(ids.videoButtonPicIds, 850);

    // The male portraits sit just before the tiles, the female ones just
    // after the small buttons.
    for (std::size_t i = 0; i < ids.avatarPicIds.size(); ++i)
        ids.avatarPicIds[i] = int(i) + (i < 10 ? 191 : 391);

    // The small layout has its own table buttons (ids 381 on); the send
    // button pair is shared by both layouts.
    const bool fullSize = sx == 1.0;
    for (std::size_t i = 0; i < ids.buttonPicIds.size(); ++i)
        ids.buttonPicIds[i] = int(i) + ((fullSize || i < 2) ? 101 : 379);
    return ids;
}

} // namespace Image_Resource
