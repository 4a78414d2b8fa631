#include "link/other_exit.h"

namespace Operate {

void ShowOtherExit(Client &, const QString &) {}

} // namespace Operate
