#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <QStringView>

#include <optional>

class QLabel;
class QWidget;

namespace Image_Resource {

// The bytes of the program's picture resource `id` of type `type` ("GIF";
// the few JPEG pictures are stored under the same type). Nothing when the
// program has no such resource.
std::optional<QByteArray> LoadResData(int id, QStringView type);

// Makes resource picture `id` the picture of `target`: the pixmap of a
// QLabel (a label that does not scale its contents takes the picture's
// size), the background of any other widget or window. On success the
// widget's `picId` property holds the id. On any failure (no such
// resource, bytes that are not a picture, no target) the target keeps its
// picture and its `picId`, and the result is false.
bool LoadResPicture(int id, const char *resType, QWidget *target);

// The same for an id read from a table with PicId: no id, no picture.
bool LoadResPicture(std::optional<int> id, const char *resType, QWidget *target);

// Takes the picture off a label, and its `picId` with it.
void ClearPicture(QLabel *target);

// A decoded picture is shared by every widget showing it, and kept after
// that in a cache of at most this many kilobytes, the pictures used least
// recently going first; a picture asked for after it went is decoded again.
constexpr qsizetype kPictureCacheKilobytes = 2048;

// Forgets the decoded pictures.
void ClearPictureCache();

// The kilobytes of decoded pictures the cache holds.
qsizetype PictureCacheKilobytes();

} // namespace Image_Resource
