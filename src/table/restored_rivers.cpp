#include "client.h"
#include "table/discards.h"
#include "table/snapshot_restore.h"
#include "table/tile_images.h"
#include "table/tiles.h"

namespace Side {

void RestoreDiscardRows(Client &c)
{
    TableState &t = c.table;
    Operate::SetRiverSizes(c);
    for (int p = 0; p < 4; ++p) {
        for (int k = 0; k < t.snapRiverCount[std::size_t(p)]; ++k) {
            // The river tiles come from the tiles that left the wall at its
            // head: the first tile still shown in the wall is never taken.
            if (t.snapWallIndex >= t.snapHeadCount)
                break;
            const int image = (t.wallHead + t.snapWallIndex) % WALL_SIZE;
            ++t.snapWallIndex;
            General::SetTileImage(c, image, General::PICTURES_PER_VIEW * p + General::PIC_LYING_BACK);
            t.lastDiscardImage = image;
            Operate::FileIntoRiver(c, p);
        }
    }
    // The snapshot tells how many tiles lie in each river, not which was
    // discarded last: no discard is left waiting to be filed, or the next
    // draw would file a river tile a second time.
    t.lastDiscardImage = -1;
    t.pendingDiscard = false;
    t.blinkCount = 0;
}

} // namespace Side
