#pragma once

#include "window/drawing.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace art {

// Tiles. `number` is the place in a view's block of 36: 0-6 honours,
// 7 the standing back, 8 the lying back, 9-17 bamboo, 18-26 characters,
// 27-35 dots.
QImage TilePicture(int view, int number);
// The upright face of tile `number` drawn into `r` (used by the wild-tile
// animation too).
void DrawFaceContent(QPainter &p, const QRectF &r, int number);

// Buttons and the rest of the table's pictures.
QImage TableButton(QSize size, const QString &caption, bool lit);
QImage ClaimButton(int button, int state);
QImage ClaimWord(QSize size, const QString &word);
QImage DieFace(int value, QSize size);
QImage TumblingDie(int frame);
QImage Portrait(int index, bool female);
QImage Compass(int ownSeatIndex);
QImage Banner(int which);
QImage DialogButton(QSize size, const QString &caption, int style, bool lit);
// A seat video window's skin: the caption strip above `view`, where the
// window's video picture lies (pixels of the skin).
QImage VideoSkin(QSize size, bool small, QRectF view);
QImage VideoIcon(int icon, bool lit, QSize size);
QImage PromptButton(const QString &caption, bool hover);
QImage PromptWord();
QImage BankButton(bool lit);
QImage Horse();
QImage WildTileDisc();
// The frames of the wild-tile reveal, with their delays and disposals.
struct AnimationFrame {
    QImage image;
    int delayMs;
    bool restoreBackground;
};
std::vector<AnimationFrame> WildTileAnimation();

// The quick phrases: the speech bubble of a screen position (0 own, 1 left,
// 2 top, 3 right) on the key colour magenta; the phrase window's
// background; the lit plate of a phrase button.
QImage SpeechBubble(int position);
QImage PhraseWindowBackground();
QImage PhraseButton();

// The table window's own pictures by name ("table", "plain", "skin",
// "kuang", ...), which the client reads as res/art/<name>.
std::vector<std::pair<QString, std::function<QImage()>>> WindowPictures();

} // namespace art
