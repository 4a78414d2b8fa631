#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct Client;
class SeatVideoWindow;

namespace platform {
class VideoViewer;
}

// The four video boxes on the table (the own camera view and the boxes of
// screen positions 1 to 3) as the rest of the video code drives them. The
// player's clicks on them are MainForm's ImCmd_*, ImgShow_Click and
// PicLocal_MouseMove.
namespace VideoBoxes {

// The picture of command button i (0 to 15) of the video boxes, normal or
// lit under the mouse.
int ButtonPicture(int i, bool lit);

// The first frame of remote box k since its last reset: the box appears,
// and its stored frame is painted by the repaint shortly after.
void RevealBox(Client &c, int k);
// Arms the short one-shot repaint of remote box k (MainForm's
// Timer_Vshow_Timer paints the stored frame while the box's panel shows).
void ArmBoxRepaint(Client &c, int k);
// Remote box k goes away at the end of a hand's video: the avatar comes
// back in front of it.
void HideBox(Client &c, int k);

// The portrait of position k back in front of its seat once its video has
// gone, answering the pointer again.
void ShowPortrait(Client &c, int k);

// The own video is off, its capture stopped: the camera view, its buttons
// and tip go, the portrait is back in front, and the own seat window is
// hidden with them (it stays loaded for the enlarge button).
void OwnVideoOff(Client &c);

// The seat window of position k (0 to 3) is loaded and shown.
bool SeatWindowShown(const Client &c, int k);
// Hides the seat window of position k; it stays loaded.
void HideSeatWindow(Client &c, int k);
// Hides the shown seat window of position k for a while (something of the
// table's must be seen where it stands), and brings it back: where it was,
// at its size, with the seat's latest frame, since the frames that came
// meanwhile were not painted in it. One whose video went meanwhile, or
// that was closed, stays away.
void PutSeatWindowAside(Client &c, int k);
void BringSeatWindowBack(Client &c, int k);
// Every lit box button back to its normal picture, the own box's tip hidden.
void UnlightButtons(Client &c);
// A shown frame of position k also goes to its seat window when shown.
void ShowInSeatWindow(Client &c, int k, const QByteArray &frame);
// Opens the seat window of position k beside the table, or unloads it
// when it is shown.
void ToggleSeatWindow(Client &c, int k);
// A seat window that opens or changes size where it would cover what the
// player acts on (the own hand, the claim buttons, the clock, the wild tile,
// as the pop-ups keep clear of them) moves to the nearest spot on the table
// that leaves them uncovered; where there is none, it stays.
void KeepSeatWindowClear(Client &c, SeatVideoWindow &w);
// The delayed repaint of the seat window opened or resized last.
void ArmSeatRepaint(Client &c, int k);

// Tells the props plug-in, while it runs, that the box of position k was
// hidden or shown.
void TellPlugin(Client &c, bool hidden, int k);

// The photo folder beside the program, and a photo's file name there:
// the date and time in decimal without leading zeros, then ".bmp".
QString PhotoDir(const Client &c);
QString PhotoFileName(const QDateTime &at);
// Writes the stored frame of position k into the photo folder as a bitmap
// and posts the notice; false (and no notice) when there is no frame, it
// does not decode, or the file cannot be written. An earlier photo of the same name is kept: the new
// one gets a number after the name.
bool TakePhoto(Client &c, int k, const QDateTime &at);

// At shut-down: the seat windows and the settings dialog go.
void UnloadVideoWindows(Client &c);

} // namespace VideoBoxes
