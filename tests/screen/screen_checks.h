#pragma once
// What the real-window tests share: a printed check list, waits that keep
// the event loop running, and comparisons of the screen with what a widget
// should show there.
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

class MainForm;
class QLabel;
class QWidget;

namespace ScreenCheck {

// Prints "ok" or "FAIL" and the text; a failure is counted.
void Check(bool ok, const QString &what);
int Failures();

// Runs the event loop until `done` holds or `ms` pass; true when it held.
bool WaitFor(const std::function<bool()> &done, int ms);
// Runs the event loop for `ms`, so that the window system paints what
// changed and the peers go on.
void Settle(int ms = 600);

// The whole screen as it is now.
QImage Grab();
QRect OnScreen(const QWidget *w);

int ChannelDistance(QRgb a, QRgb b);
// Share of the pixels of `r` in `shot` that match, within a small
// tolerance, the same pixels of `expected`, which was drawn for `r`.
double Match(const QImage &shot, const QRect &r, const QImage &expected);

// A picture of the table as `w` alone would leave it: the table's own
// picture under the rectangle, the widget's picture drawn over it.
QImage AloneOnTable(MainForm &f, const QLabel *w);

// The screen now, saved to `path` (the save is checked).
QImage GrabSaved(const QString &path);

// Share of the pixels of `r` on the screen that `keep` accepts.
double Share(const QImage &shot, const QRect &r, const std::function<bool(QRgb)> &keep);

// Checks that tile sprite `image` is shown and that the screen shows at
// least 90% of it as drawn (nothing covers it).
void CheckTileDrawn(const QImage &shot, MainForm &f, int image, const QString &what);

} // namespace ScreenCheck
