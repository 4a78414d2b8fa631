#pragma once

struct Client;

// What the pointer shows over parts of the table: the multiplier tooltips,
// the lit bank button and the player card (see MainForm's *_MouseMove).
namespace HoverTips {

// The pointer left for the bare table: the bank button shows its normal
// picture again.
void BankOff(Client &c);

} // namespace HoverTips
