/*
 * Finds the hall's window by the title in the link state, looking it up again before each message,
 * restore or minimise; EndToHall runs through EndInHall into RestoreHall.
 */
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


} // namespace Api

namespace Operate {

namespace {
// An empty title (possible only with an own caption) names no hall at all.
bool NoHallNamed(Client &c)
{
    return c.link.hallTitle.trimmed().isEmpty();
}
} // namespace

void RestoreHall(Client &c)
{
    // Without a title the lookup below could fail and end a program that has no hall to lose.
    if (NoHallNamed(c))
        return;
    if (!c.hall.Find(c.link.hallTitle)) {
        c.app.End();
        return;
    }
    c.hall.Restore(c.link.hallTitle);
}

void MinimizeHall(Client &c)
{
    if (NoHallNamed(c))
        return;
    if (!c.hall.Find(c.link.hallTitle)) {
        c.app.End();
        return;
    }
    c.hall.Minimize(c.link.hallTitle);
}

void EndInHall(Client &c)
{
    RestoreHall(c);
    // RestoreHall has already called End if a named hall's window is gone; otherwise it is called
    // here.
    if (!c.app.Ended())
        c.app.End();
}

void EndToHall(Client &c, const QString &text, const QString &title)
{
    c.app.MessageBox(text, title);
    EndInHall(c);
}

} // namespace Operate
