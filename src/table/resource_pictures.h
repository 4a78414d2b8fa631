#pragma once

class QWidget;

namespace Image_Resource {

// Makes resource picture `id` the picture of `target` and records the id in
// the widget's `picId` property. True when the picture could be shown.
bool LoadResPicture(int id, const char *resType, QWidget *target);

} // namespace Image_Resource
