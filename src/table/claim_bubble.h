#pragma once

struct Client;
class PictureImage;

// The box beside a seat's avatar in which its claim word (or its 出争)
// shows for a moment: sized with the table's layout and kept inside the
// table, so that the right seat's word is not cut at the window's edge.
namespace ClaimBubble {

// Puts the box of a bubble at (left, top), pixels of the table, in front.
void Place(Client &c, PictureImage *bubble, double left, double top);

// Shows `word` on the box with the picture it holds now, scaled with the
// layout, 0.17 of the box's width and 0.24 of its height in, and inside
// the table.
void ShowWord(Client &c, const PictureImage *bubble, PictureImage *word);

} // namespace ClaimBubble
