#pragma once

#include <QImage>

// The stand-in plug-in's treasure box and prize, drawn here.
namespace prop_pictures {
QImage Box(int width, int height);
QImage Prize(int width, int height);
} // namespace prop_pictures
