#pragma once

#include <QRect>
#include <QRectF>

class QWidget;
struct Client;

// Pop-up windows over the table: their places are computed in screen twips
// from the table window's and its table area's geometry.
namespace PopupPlace {

// A top-level window's outer box in pixels. Qt knows a window's frame only
// once the window is on screen; until then (and for windows without a
// frame) the outer box is the window itself.
QRect OuterPx(const QWidget *w);
// A top-level window's outer box in screen twips.
QRectF GeometryTw(const QWidget *w);
// Moves a top-level window so that its outer top-left corner is at the
// given screen twips; its size stays.
void MoveTw(QWidget *w, double leftTw, double topTw);
// Sizes a top-level window's outer box in twips.
void ResizeTw(QWidget *w, double widthTw, double heightTw);

// Centred over the table area Pic1: top = table top + Pic1 top +
// (Pic1 height - own height) / 2, left likewise.
void CentreOverTable(Client &c, QWidget *w);
// Centred over the whole table window.
void CentreOverWindow(Client &c, QWidget *w);

// The top of the own hand on the screen, in twips: the standing tiles'
// top less the lift of a chosen tile, less a small gap.
double OwnHandTopTw(const Client &c);
// The same in pixels of the table area.
double OwnHandTopPx(const Client &c);
// A window that reaches down over the own hand is lifted until it ends
// above it, but not above the table area's top: the player must see and
// reach the hand whatever is open.
void ClearOfOwnHand(Client &c, QWidget *w);
// Centred over the table area, then clear of the own hand.
void OverTable(Client &c, QWidget *w);
// The chat log and the quick phrases: at the table area's left edge,
// ending just above the own hand, clear of the claim buttons, the clock,
// the message lines and the phrase buttons.
void BesideTable(Client &c, QWidget *w);
// The same at the table area's right edge (the settings).
void BesideTableRight(Client &c, QWidget *w);

} // namespace PopupPlace
