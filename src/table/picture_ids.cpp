#include "table/picture_ids.h"

namespace Image_Resource {

PictureIds BuildPictureIds(double sx)
{
    PictureIds ids;
    // The small layout has its own table buttons (ids 381 on); the first
    // pair is shared by both layouts.
    const bool fullSize = sx == 1.0;
    for (int i = 0; i < int(ids.buttonPicIds.size()); ++i)
        ids.buttonPicIds[std::size_t(i)] = (fullSize || i < 2) ? 101 + i : 379 + i;
    return ids;
}

} // namespace Image_Resource
