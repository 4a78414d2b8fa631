#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace art {

// GIF frame disposal, as the graphic control extension names it.
enum class Disposal { Unspecified = 0, Keep = 1, RestoreBackground = 2 };

struct GifFrame {
    QImage image;             // any format; alpha < 50 % becomes transparent
    int delayCentiseconds = 0;
    Disposal disposal = Disposal::Unspecified;
};

// Writes a GIF89a file: one shared palette of at most 255 colours made by
// median cut over every frame, index 255 the transparent colour, a graphic
// control extension before each frame. Frames are full-canvas and all the
// size of the first. No looping block: a player shows the frames once.
// Returns an empty string on success, else what went wrong.
QString WriteGif(const QString &path, const std::vector<GifFrame> &frames);

} // namespace art
