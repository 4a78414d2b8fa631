#pragma once

#include <QColor>

#include <cstdint>

// A colour value of the window system, as the sheet's colours, the history
// file and the props plug-in's lines carry it: red in the low byte, then
// green, then blue.
namespace Colours {
QColor FromColourValue(std::int32_t value);
std::int32_t ToColourValue(const QColor &c);
} // namespace Colours
