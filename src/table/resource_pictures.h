#pragma once

#include <QByteArray>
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

// Each picture is decoded once and then shared by every widget showing it;
// this forgets the decoded pictures.
void ClearPictureCache();

} // namespace Image_Resource
