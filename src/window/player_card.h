#pragma once

#include <QPointF>
#include <QWidget>

#include <array>

class TextLabel;
struct Client;
struct UserRecord;

// The player card: a small window over the table with nine rows of a
// player's record, a fixed caption at the left of each row and its value
// (`Inf`) beside it.
class Information : public QWidget {
    Q_OBJECT
public:
    explicit Information(QWidget *parent = nullptr);

    std::array<TextLabel *, 9> Caption{};
    std::array<TextLabel *, 9> Inf{};

    // The values of the rows from the player's record.
    void Fill(const UserRecord &user);
};

namespace PlayerCard {

// The card window, made on first use (owned by the table window).
Information &Form(Client &c);
bool Loaded(const Client &c);
bool Shown(const Client &c);
// Hides the card when it is shown.
void Hide(Client &c);
// Discards the card; the next use makes it afresh.
void Close(Client &c);

// Where the card of screen position `i` stands, in screen twips: the cards
// of the three others side by side across the top of the table, the own
// card at its left edge, lower down.
QPointF PlaceTw(const Client &c, int i);

} // namespace PlayerCard
