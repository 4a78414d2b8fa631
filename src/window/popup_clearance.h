#pragma once

class MainForm;
class QWidget;
struct Client;

// The pop-ups a player opens from the table (the chat log, the quick
// phrases, the settings, the quit prompt, the score and hero boards) stay
// clear of what the player must act on: the own hand, and while they are on
// show the claim buttons, the 出争 answers and the clock; and of each other.
namespace PopupClearance {

// Makes `w` one of those pop-ups: whenever it shows, it stays clear.
void Join(QWidget *w);

// Shows `w`, opened by the player, and places it by `place` (once shown, so
// that a window manager's frame counts), or where it was; then moves it to
// the nearest place where it covers none of that. Where it fits clear of
// the controls only over another open pop-up, that one gives way (it is
// hidden). Where it fits nowhere clear of the controls, it waits, hidden,
// until they go.
void Open(Client &c, QWidget *w, void (*place)(Client &, QWidget *) = nullptr);

// Moves `w` (shown, not opened by the player: the player card), where it
// lies over those controls or an open pop-up, to the nearest place clear
// of them. Where it finds none it stays, unless it lies over an open
// pop-up: then it goes.
void KeepClear(Client &c, QWidget *w);

// Whether `w` waits, hidden, for the controls to go.
bool Waiting(const QWidget *w);

// `w` closed or put away: it no longer waits to come back.
void Forget(QWidget *w);

// From now on, whenever the claim buttons, the 出争 answers or the clock
// show, the open pop-ups over them move clear or give way until they go.
void Watch(Client &c, MainForm &table);

} // namespace PopupClearance
