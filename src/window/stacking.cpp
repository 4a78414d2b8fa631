#include "window/stacking.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace Stacking {

namespace {
constexpr const char *kWindowed = "windowed";
}

void SetWindowed(QWidget *w, bool windowed)
{
    if (w)
        w->setProperty(kWindowed, windowed);
}

bool IsWindowed(const QWidget *w)
{
    return w && w->property(kWindowed).toBool();
}

std::vector<QWidget *> BottomToTop(const QWidget *parent)
{
    std::vector<QWidget *> out;
    if (!parent)
        return out;
    // Qt keeps a container's children in stacking order, bottom first.
    for (QObject *child : parent->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
            out.push_back(w);
    return out;
}

void BringToFront(QWidget *w)
{
    if (!w)
        return;
    w->raise();
    if (IsWindowed(w))
        return;
    // The windowed siblings climb back over it, keeping their own order.
    for (QWidget *sibling : BottomToTop(w->parentWidget()))
        if (sibling != w && IsWindowed(sibling))
            sibling->raise();
}

void SendToBack(QWidget *w)
{
    if (!w)
        return;
    w->lower();
    if (!IsWindowed(w))
        return;
    // The light siblings go back under it, keeping their own order: the
    // top one goes down first.
    std::vector<QWidget *> siblings = BottomToTop(w->parentWidget());
    std::reverse(siblings.begin(), siblings.end());
    for (QWidget *sibling : siblings)
        if (sibling != w && !IsWindowed(sibling))
            sibling->lower();
}

void Enter(QWidget *w)
{
    BringToFront(w);
}

bool IsAbove(const QWidget *upper, const QWidget *lower)
{
    if (!upper || !lower || upper->parentWidget() != lower->parentWidget())
        return false;
    const std::vector<QWidget *> order = BottomToTop(upper->parentWidget());
    const auto u = std::find(order.begin(), order.end(), upper);
    const auto l = std::find(order.begin(), order.end(), lower);
    return u != order.end() && l != order.end() && u > l;
}

} // namespace Stacking
