#include "results/settlement.h"

#include "client.h"

namespace Operate {

void ShowSettlement(Client &c)
{
    // The sheet's window is laid out by the results screens; the rows wait
    // for it in `resultRows`.
    ++c.results.settlementRuns;
}

} // namespace Operate
