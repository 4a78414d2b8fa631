#include "link/hall_link.h"

#include "client.h"
#include "platform/app.h"
#include "platform/hall.h"

namespace Api {

void PostToHall(Client &c, std::uint32_t msg)
{
    if (c.hall.Find(c.link.hallTitle))
        c.hall.Post(c.link.hallTitle, msg);
}

void ResetSession(Client &) {}

} // namespace Api

namespace Operate {

void RestoreHall(Client &c)
{
    if (!c.hall.Find(c.link.hallTitle)) {
        c.app.End();
        return;
    }
    c.hall.Restore(c.link.hallTitle);
}

void MinimizeHall(Client &c)
{
    if (!c.hall.Find(c.link.hallTitle)) {
        c.app.End();
        return;
    }
    c.hall.Minimize(c.link.hallTitle);
}

} // namespace Operate
