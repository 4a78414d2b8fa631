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
// props plug-in's bank) stay clear of what the player must act on: the own
// hand; while he plays a hand the places of the claim buttons, the 出争
// answers and the clock, on show or not (so that none need move or shrink
// as the turns come); the kong and chow choices, the clock between hands
// and the wild tile while they are on show; and, where they can, of each
// other. One made smaller for room grows back once the room is there. None of them is ever put away for that: one that
// fits nowhere clear shrinks until it does (one that keeps its size,
// PopupScale::KeepsItsSize, lies over another pop-up instead).
namespace PopupClearance {

// Makes `w` one of those pop-ups: whenever it shows, it stays clear.
void Join(QWidget *w);
// Whether `w` is one of them.
bool Joined(const QWidget *w);

// Shows `w` at its whole size, opened by the player, and places it by
// `place` (once shown, so that a window manager's frame counts), or where it
// was; then moves it to the nearest place where it covers none of that nor
// another open pop-up. Where it fits nowhere so, it shrinks, and then the
// others do; where not even that helps, it lies over another pop-up, clear
// of the controls, and failing that it takes a shorter form that fits (a
// board's lists scroll), never one over them. The player card is no reason
// to stand elsewhere: a card it would cover goes.
void Open(Client &c, QWidget *w, void (*place)(Client &, QWidget *) = nullptr);
// The same for a window opened from another pop-up (a hand's sheet from the
// hero board): it answers the click where it was placed, over the others,
// and moves only clear of the controls.
void OpenOverOthers(Client &c, QWidget *w, void (*place)(Client &, QWidget *) = nullptr);

// Moves `w` (shown, not opened by the player: the player card), where it
// lies over those controls or an open pop-up, to the nearest place clear
// of them; where it finds none, to the nearest clear of the controls and
// of what stays on top, over the boards, and raises it; where there is
// none of that either, it goes.
void KeepClear(Client &c, QWidget *w);

// Where a window that is not one of those pop-ups (a speech bubble) and
// wants to lie at `wanted` on the screen may show without hiding an open
// pop-up: `wanted` itself when it lies over none; else the nearest place
// on the table window clear of them, of the controls above and of `also`
// (the other bubbles); none when there is no such place.
std::optional<QPoint> ClearOfOpen(const Client &c, const QRect &wanted, const std::vector<QRect> &also = {});

// Where a window that is none of those pop-ups, may lie under them and is
// not moved as the turns come (a seat's video window), wanting to lie at
// `wanted` on the screen, covers none of the controls above, the places of
// the claim buttons, the 出争 answers, the clock and the wild tile counted
// between hands too: `wanted` itself when it covers none; else the nearest
// such place on the table; none when there is no such place.
std::optional<QPoint> ClearOfControls(const Client &c, const QRect &wanted);

// From now on, whenever the claim buttons, the choices, the 出争 answers,
// the clock or the wild tile show, the open pop-ups over them move clear,
// or shrink.
void Watch(Client &c, MainForm &table);

} // namespace PopupClearance
