#pragma once

class QWidget;

// The stacking of the windows that float over the table. Each is owned by
// the table window, so a window manager keeps it above the table in the
// table's own layer (a table that fills the screen is lifted over windows
// without an owner). Among them, a window that waits for the player's
// answer stays above the table and every other pop-up until it is
// answered, whichever of them is shown later; a notice the player must read
// stays above the other pop-ups in the same way while it is on view, under
// the answer windows.
namespace PopupStack {

// Marks a pop-up as one that waits for the player's answer.
void AsksAnswer(QWidget *w);
bool IsAnswerWindow(const QWidget *w);
// Marks a window as a notice the player must read (the horse notice).
void MustBeRead(QWidget *w);

// Keeps that order for the windows owned by `table` from now on: whenever
// one of them, or the table itself, is shown, the notices and then the
// answer windows on view come back to the top once the window system has it.
void KeepOrder(QWidget *table);

// Puts the notices and then the answer windows on view over `table` back on
// top, now.
void RaiseAnswerWindows(const QWidget *table);

} // namespace PopupStack
