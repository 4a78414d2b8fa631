#include "table/command_handlers.h"

// Entry points of the table's command handling; each grows its work as the
// table model learns that part of the hand.
namespace Operate {

void OnTableSnapshot(Client &) {}

} // namespace Operate
