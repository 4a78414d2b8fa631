#include "window/stacking.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace Stacking {

namespace {
constexpr const char *kWindowed = "windowed";
// On a container: its windowed children, so that restacking a light control
// looks at those few rather than asking every sibling (a container holds
// hundreds of tile images, and the wall is laid out stack by stack).
constexpr const char *kWindowedChildren = "windowedChildren";
using Marked = QList<QPointer<QWidget>>;

Marked WindowedChildren(const QWidget *parent)
{
    return parent ? parent->property(kWindowedChildren).value<Marked>() : Marked{};
}
} // namespace

void SetWindowed(QWidget *w, bool windowed)
{
    if (!w)
        return;
    w->setProperty(kWindowed, windowed);
    if (QWidget *parent = w->parentWidget()) {
        Marked marked = WindowedChildren(parent);
        marked.removeAll(QPointer<QWidget>(w));
        marked.removeAll(QPointer<QWidget>());
        if (windowed)
            marked.push_back(w);
        parent->setProperty(kWindowedChildren, QVariant::fromValue(marked));
    }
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
    if (IsWindowed(w)) {
        w->raise();
        return;
    }
    QWidget *parent = w->parentWidget();
    Marked windowed = WindowedChildren(parent);
    // Only those still among its siblings count.
    windowed.removeIf([&](const QPointer<QWidget> &m) { return !m || m == w || m->parentWidget() != parent; });
    if (windowed.isEmpty()) {
        w->raise();
        return;
    }
    // As the layers keep them, the windowed siblings are the top of the
    // stack: the control goes right under the lowest of them, one move
    // instead of raising it and then every windowed sibling over it. Looked
    // at from the top, so only those few and the control under them are read.
    const QObjectList &children = parent->children();
    QWidget *lowest = nullptr;
    qsizetype seen = 0;
    for (qsizetype i = children.size() - 1; i >= 0 && seen < windowed.size(); --i) {
        auto *sibling = qobject_cast<QWidget *>(children[i]);
        if (!sibling || sibling == w || sibling->isWindow())
            continue;
        if (!windowed.contains(sibling))
            break;
        lowest = sibling;
        ++seen;
    }
    if (seen == windowed.size()) {
        w->stackUnder(lowest);
        return;
    }
    // A light control lies among them (made and not yet entered): the
    // windowed siblings climb back over it, keeping their own order, the
    // bottom one first.
    w->raise();
    std::vector<std::pair<qsizetype, QWidget *>> order;
    for (const QPointer<QWidget> &marked : windowed)
        order.emplace_back(children.indexOf(marked.data()), marked.data());
    std::sort(order.begin(), order.end());
    for (const auto &[at, sibling] : order)
        if (at >= 0)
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
