#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>

struct Client;
class QWidget;

// Where and how the props plug-in's treasure boxes are shown, as the
// plug-in hands it over once at its start (GetBaoInfo). Places and sizes are
// pixels of the table area.
struct TreasureBoxLayout {
    // Left (0) and top (1) of each of the fifteen box images: three groups
    // of five, group g holding boxes 5g to 5g + 4.
    std::array<std::array<std::int32_t, 2>, 15> Prop_BoxPos{};
    // The table point on which opened boxes and prizes are centred.
    std::array<std::int32_t, 2> Prop_Centre{};
    // Per screen position, the left and top to which its prize slides.
    std::array<std::array<std::int32_t, 2>, 4> Prop_SeatTarget{};
    // The centre line (x) and the top of the prompt and tally label.
    std::array<std::int32_t, 2> Prop_LabelPos{};
    // The prize tally: (0) the timer interval in milliseconds, (1) the
    // number of steps.
    std::array<std::int16_t, 2> Prop_Timing{};
    QImage Prop_BoxPicture;
    std::array<std::int32_t, 2> Prop_BoxSize{};  // width, height
    QImage Prop_PrizePicture;
    std::array<std::int32_t, 2> Prop_PrizeSize{};  // width, height
};

namespace Mod_Prop {

// Starts the treasure boxes of the hand just ended (the plug-in runs with
// the box layout and has handed over its scores): shows the boxes and the
// choice countdown, or runs the settlement at once when no position has a
// box. Always 0.
int PlayBaoXiang(Client &c);

// The main tick's box countdown step, every 50 ms while the plug-in runs:
// one second every 20 ticks while the choice countdown is on.
void BoxCountdownTick(Client &c);

// Opens the chosen boxes: index 0 to 4 is the own player's box, -1 the
// other positions' picks.
void OpenBaoXiang(Client &c, int index);

// The prize tally's label: step -1 sets it up, 0 up to the number of steps
// counts up, the last shows the final amounts and writes them out.
int ShowBaoPrize(Client &c, int step);

// One tick of TimerProp while a prize tally runs; false when none runs.
bool TallyTick(Client &c);

// Display width of a text in half-width columns: a double-byte character
// of the system code page counts 2.
int GetShowLen(const QString &text);

// The chosen box of five for a uniform random value r in [0, 1): the
// nearest whole number to 4r, halves to the even one, so the middle three
// boxes come twice as often as the outer two.
int BoxPick(double r);

// Runs the box phase's queued slides and pauses up to the next wait (the
// phase's motion timer calls it).
void RunBoxMotion(Client &c);

// What the phase's panel takes of the screen from the boxes' coming to the
// tally's end (the boxes, the prompt, the tally to come); empty when no
// phase runs. No window of the table may lie there meanwhile.
QRect BoxPhasePlace(const Client &c);

// A window that finds no room clear of that place stays out of sight
// until the panel has gone, and comes then.
void HoldUntilBoxesGo(Client &c, QWidget *w);

// Takes the box images that the plug-in's start made off the table.
void UnloadBoxes(Client &c);

// Ends the box phase wherever it stands (the plug-in closes) and takes the
// boxes and prizes off the table; with showPendingSheet, a hand whose
// sheet the phase had not yet shown shows it now.
void StopBoxPhase(Client &c, bool showPendingSheet);

// The plug-in's calls that the box phase makes, only while the plug-in
// runs (states 1 and 2).
void ShowGif(Client &c, int kind, bool show);
void InitShowNext(Client &c, bool next);

} // namespace Mod_Prop
