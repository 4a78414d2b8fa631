#pragma once

#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

class MainForm;
class QWidget;
struct Client;

// The pop-ups a player opens from the table (the chat log, the quick
// phrases, the settings, the quit prompt, the score and hero boards, the
// props plug-in's bank) and what the player acts on.
//
// The player's own controls are reserved at every moment, on show or not
// (a pop-up opened between hands stays open into the next): the own hand,
// the claim buttons, the 出争 answers, the clock, the wild tile and the
// kong choices' whole column; for the score and hero boards, which go as
// the next hand starts, between hands only those of them on show, the
// clock and the wild tile always; during the treasure boxes' seconds,
// their panel and the tally's place too.
//
// A pop-up opens at a place of its own, at its size in the layout: where it
// wants to stand, or the nearest place clear of what is reserved (one that
// may shorten, a board whose lists scroll, gives up height where it must).
// Once open it keeps that place and size until it closes: other pop-ups
// opening or closing, offers and choices never move or shrink it. Pop-ups
// may overlap one another; the last opened or clicked lies in front, the
// windows that wait for an answer over all (PopupStack).
namespace PopupClearance {

// Makes `w` one of those pop-ups.
void Join(QWidget *w);
// Whether `w` is one of them.
bool Joined(const QWidget *w);

// Opens `w` (made one of them) and brings it to the front. One not open yet
// comes at its whole size, placed by `place` (once shown, so that a window
// manager's frame counts) or where it was, then at the nearest place clear
// of what is reserved. One already open stays where and as it is. A player
// card it comes over goes. While the treasure boxes are up, one put aside
// for them, or one that finds no place clear of them, waits until they go.
void Open(Client &c, QWidget *w, void (*place)(Client &, QWidget *) = nullptr);

// Takes `w` (open) out of sight for a while (the treasure boxes' seconds):
// it keeps its place and size, and Open shows it there again.
void PutAside(QWidget *w);
// A pop-up put aside that will not come back opens afresh next time.
void Forget(QWidget *w);

// What is reserved now, on the screen, for a pop-up that may stay open
// into the next hand.
std::vector<QRect> Reserved(const Client &c);

// Moves `w` (shown, not opened by the player: the player card), where it
// lies over what is reserved or an open pop-up, to the nearest place clear
// of them; where it finds none, to the nearest clear of what is reserved
// and of what stays on top, over the boards, and raises it; where there is
// none of that either, it goes.
void KeepClear(Client &c, QWidget *w);

// Where a window that is not one of those pop-ups (a speech bubble) and
// wants to lie at `wanted` on the screen may show without hiding an open
// pop-up: `wanted` itself when it lies over none; else the nearest place
// on the table window clear of them, of what is reserved and of `also`
// (the other bubbles); none when there is no such place.
std::optional<QPoint> ClearOfOpen(const Client &c, const QRect &wanted, const std::vector<QRect> &also = {});

// Where a window that is none of those pop-ups, may lie under them and is
// not moved as the turns come (a seat's video window), wanting to lie at
// `wanted` on the screen, covers nothing reserved in a hand, between hands
// too: `wanted` itself when it covers none; else the nearest such place on
// the table; none when there is no such place.
std::optional<QPoint> ClearOfControls(const Client &c, const QRect &wanted);

// From now on a pop-up the player clicks into comes to the front, as a
// window does, under the windows that wait for an answer.
void Watch(Client &c, MainForm &table);

} // namespace PopupClearance
