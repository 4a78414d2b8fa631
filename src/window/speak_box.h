#pragma once

#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;
class QTimer;
struct Client;

// A speech bubble of the quick phrases: a top-level window shaped like its
// bubble picture, one per screen position (0 own, 1 left, 2 top, 3 right),
// captioned "speakbox" and tagged "speak" & position. It fades in beside
// the sender's seat, stays, fades out and moves off the screen the way it
// came, hidden while it waits. Every step is a tick of its own timer.
class frmSpeakBox : public QWidget {
    Q_OBJECT
public:
    frmSpeakBox(Client &client, QWidget *parent);

    // Shows `phrase` at the place of screen position `seat` and starts the
    // fade from the beginning: the opacity rises by `fadeIn` a tick up to
    // `perc` (0 to 255), holds until the counter passes perc + showTime,
    // then falls by `fadeOut` a tick; near 0 the bubble moves off and hides.
    void showMe(int seat, const QString &phrase, int perc, int fadeIn, int fadeOut, int showTime);
    // One step of the fade.
    void tmrFadeIn_Timer();

    QLabel *labPhrase;
    QTimer *tmrFadeIn;
    int BoxSeat() const { return boxSeat_; }
    // The opacity last given (SetFormAlpha), 0 to 255; -1 before any.
    int Alpha() const { return alpha_; }
    void SetAlpha(int alpha) { alpha_ = alpha; }

    // Puts the window at its start place for `seat`, off the screen, with
    // the label at its offset.
    void MoveToStart(int seat);

private:
    Client &client_;
    int fadeCounter_ = 0;
    int perc_ = 0;
    int fadeIn_ = 0;
    int fadeOut_ = 0;
    int showTime_ = 0;
    int boxSeat_ = -1;
    int alpha_ = -1;
};

namespace Mod_SpeakBox {
// Shows `phrase` in the bubble of screen position `position`, making the
// bubble's window first if needed, and starts its fade from the beginning.
void ShowPhraseBubble(Client &c, int position, const QString &phrase);

// Makes sure the bubble window of `position` exists: made, shaped, put at
// its start place off the screen and top-most, hidden until a phrase.
void CreateSpeakBox(Client &c, int position);
// The open bubble window tagged "speak" & position, or none.
frmSpeakBox *FindSpeakBox(Client &c, int position);
// Tags and shapes `w` for `position` from the position's bubble picture;
// false (nothing done) when a window of that tag exists. A key colour
// below 1 is read from the picture's top-left pixel and handed back.
bool MakeShapedForm(Client &c, frmSpeakBox *w, int position, std::int32_t &keyColour);
// The window region of a picture: every run of pixels that differ from
// the key colour, row by row; a run reaching the last column ends before
// it, so that column never belongs to the region.
QRegion ShapeRegion(const QImage &picture, QRgb keyColour);
// Opacity 0 to 255; out of range does nothing and answers false.
bool SetFormAlpha(QWidget *w, int opacity);
void SetTopMost(QWidget *w, bool onTop);
// Closes every bubble window (the end of the program).
void UnloadSpeakBoxes(Client &c);
// The resource picture of a position's bubble.
int BubblePicture(int position);
} // namespace Mod_SpeakBox
