#include "table/resets.h"

#include "client.h"

namespace NewGame {

void ResetTable(Client &c)
{
    for (auto &name : c.link.seatNames)
        name.clear();
}

void ResetTiles(Client &) {}

} // namespace NewGame

namespace Operate {
void ClearTable(Client &) {}
}
