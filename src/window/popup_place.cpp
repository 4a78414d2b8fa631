/*
 * Reads and sets window boxes in twips, and from them places pop-ups over or beside the table.
 * Each placement takes a window's outer box from GeometryTw, works out a corner and hands it to
 * MoveTw, so the window should have its final size beforehand. Both branch for the table window,
 * which keeps its own twips box, while other windows go through whole pixels.
 */
#include "window/popup_place.h"

#include "client.h"
#include "table/tile_places.h"
#include "window/design_geometry.h"
#include "window/main_form.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace PopupPlace {

namespace {

using DesignGeometry::kTw;

// Whole pixels of a twips value, halves to even like the table's controls.
int Px(double twips)
{
    return int(std::nearbyint(twips / kTw));
}

// The table window keeps its own box in twips; every other window is
// where the window system put it.
const MainForm *TableWindow(const QWidget *w)
{
    return qobject_cast<const MainForm *>(w);
}

QRectF TwipsOf(const QRect &px)
{
    return {px.x() * kTw, px.y() * kTw, px.width() * kTw, px.height() * kTw};
}

void CentreOver(QWidget *w, const QRectF &area)
{
    const QRectF own = GeometryTw(w);
    // Half the spare room goes on each side: an area 3000 wide and a window 2400 wide give an
    // offset of 300. A larger window gets a negative offset and sticks out equally.
    MoveTw(w, area.left() + (area.width() - own.width()) / 2, area.top() + (area.height() - own.height()) / 2);
}

} // namespace

QRect OuterPx(const QWidget *w)
{
    // Until the window is visible and created, its frame isn't counted, so the same window can
    // measure larger once shown.
    if (w->isVisible() && w->testAttribute(Qt::WA_WState_Created))
        return w->frameGeometry();
    return {w->pos(), w->size()};
}

QRectF GeometryTw(const QWidget *w)
{
    if (!w)
        return {};
    if (const MainForm *table = TableWindow(w))
        return table->WindowTw();
    return TwipsOf(OuterPx(w));
}

void MoveTw(QWidget *w, double leftTw, double topTw)
{
    if (!w)
        return;
    if (auto *table = qobject_cast<MainForm *>(w)) {
        QRectF r = table->WindowTw();
        r.moveTopLeft({leftTw, topTw});
        table->SetWindowTw(r);
        return;
    }
    // A window's position is that of its outer box, frame included.
    w->move(Px(leftTw), Px(topTw));
}

void ResizeTw(QWidget *w, double widthTw, double heightTw)
{
    if (!w)
        return;
    if (auto *table = qobject_cast<MainForm *>(w)) {
        QRectF r = table->WindowTw();
        r.setSize({widthTw, heightTw});
        table->SetWindowTw(r);
        return;
    }
    // The frame, once the window system has given it one, stays outside.
    const QSize frame = OuterPx(w).size() - w->size();
    // The size asked for is the outer one: 300 pixels with 8 of frame leave 292 inside, never
    // below zero.
    w->resize(std::max(0, Px(widthTw) - frame.width()), std::max(0, Px(heightTw) - frame.height()));
}

void CentreOverTable(Client &c, QWidget *w)
{
    if (!c.form || !w)
        return;
    const MainForm &f = *c.form;
    const QRectF table = f.WindowTw();
    CentreOver(w, QRectF(table.left() + f.Pic1LeftTw(), table.top() + f.Pic1TopTw(), f.Pic1WidthTw(),
                         f.Pic1HeightTw()));
}

void CentreOverWindow(Client &c, QWidget *w)
{
    if (!c.form || !w)
        return;
    CentreOver(w, c.form->WindowTw());
}

double OwnHandTopPx(const Client &c)
{
    const double s = c.window.sy;
    // Measured from the top of the table picture. The anchor and the margin of 4 scale with the
    // layout, the tile's raise doesn't: at a scale of 1.5 the margin is 6.
    return TilePlaces::kHandAnchor[0][1] * s - TilePlaces::kOwnTileRaise - 4 * s;
}

double OwnHandTopTw(const Client &c)
{
    const MainForm &f = *c.form;
    return f.WindowTw().top() + f.Pic1TopTw() + OwnHandTopPx(c) * kTw;
}

void ClearOfOwnHand(Client &c, QWidget *w)
{
    if (!c.form || !w)
        return;
    const MainForm &f = *c.form;
    const QRectF own = GeometryTw(w);
    const double limit = OwnHandTopTw(c);
    if (own.bottom() <= limit)
        return;
    const double tableTop = f.WindowTw().top() + f.Pic1TopTw();
    // Only ever moves the window up. With the table top at 1000 and the limit at 5000, a height of
    // 3000 gives 2000; a height of 4500 would give 500, so the table top wins and the window still
    // overlaps the hand.
    MoveTw(w, own.left(), std::max(tableTop, limit - own.height()));
}

void OverTable(Client &c, QWidget *w)
{
    // Centring comes first, since it sets the height anew and would undo the rise above the hand.
    CentreOverTable(c, w);
    ClearOfOwnHand(c, w);
}

void BesideTable(Client &c, QWidget *w)
{
    if (!c.form || !w)
        return;
    const MainForm &f = *c.form;
    const double left = f.WindowTw().left() + f.Pic1LeftTw() + 8 * c.window.sx * kTw;
    // The window's bottom edge rests on the hand's top line.
    MoveTw(w, left, OwnHandTopTw(c) - GeometryTw(w).height());
}

void BesideTableRight(Client &c, QWidget *w)
{
    if (!c.form || !w)
        return;
    const MainForm &f = *c.form;
    const double right = f.WindowTw().left() + f.Pic1LeftTw() + f.Pic1WidthTw() - 8 * c.window.sx * kTw;
    const QRectF own = GeometryTw(w);
    MoveTw(w, right - own.width(), OwnHandTopTw(c) - own.height());
}

} // namespace PopupPlace
