#pragma once

struct Client;

namespace NewGame {
void ResetTable(Client &c);
void ResetTiles(Client &c);
} // namespace NewGame

namespace Operate {
void ClearTable(Client &c);
}
