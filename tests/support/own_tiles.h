#pragma once
// The own hand's tiles on the table, as a test finds them to press one.
#include "client.h"
#include "window/main_form.h"
#include "window/table_controls.h"

// The image of an own concealed tile, or nullptr when the hand holds none.
inline PictureImage *HandTile(Client &c, int tile)
{
    const SeatRecord &s = c.table.custom[0];
    for (int j = s.HandStart; j < s.HandStart + s.HandCount; ++j)
        if ((s.Slot[std::size_t(j)].Tile & 0xFF) == tile)
            return c.form->MJ_Image[std::size_t(s.Slot[std::size_t(j)].ImgIndex)];
    return nullptr;
}
