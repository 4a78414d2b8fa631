#pragma once

#include <cstdint>

struct Client;
class PictureImage;

// Small moves of the 108 tile images that the hand flow makes over and over.
// Every index comes from the table model, which the server's frames fill, so
// an index outside the wall reaches no image: the move does nothing and a
// read gives 0.
namespace TileMoves {

PictureImage *Image(Client &c, int index);
bool IsImage(int index);

void Move(Client &c, int index, double left, double top, double width, double height);
void MoveTo(Client &c, int index, double left, double top);  // size kept
void Resize(Client &c, int index, double width, double height);
void ToFront(Client &c, int index);
void ToBack(Client &c, int index);
void Hide(Client &c, int index);
void Show(Client &c, int index);

double Left(Client &c, int index);
double Top(Client &c, int index);
double Width(Client &c, int index);
double Height(Client &c, int index);

// The table area's size in pixels (its design size, read in twips).
double TableWidth(Client &c);
double TableHeight(Client &c);

// A design size times a layout factor, as a 16-bit layout value.
std::int16_t Scaled(double design, double factor);

} // namespace TileMoves
