#pragma once

#include "results/treasure_boxes.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <utility>

namespace platform {
class PropsPlugin;
}

struct Client;
class Score;
class Hero;
class tipMa;
class frmOtherExit;
class QPluginLoader;
class QTimer;
class QWidget;

// States of the props plug-in.
enum : int {
    PROP_DISABLED = -1,
    PROP_NOT_LOADED = 0,
    PROP_RUNNING = 1,
    PROP_BOXES = 2,
};

struct ResultsState {
    int Prop_GameDllState = PROP_NOT_LOADED;
    platform::PropsPlugin *Prop_Dll = nullptr;
    // The library that holds Prop_Dll; unloading it releases the instance.
    std::shared_ptr<QPluginLoader> Prop_Loader;
    // Where the plug-in's library is looked for: plugin/tools beside the
    // program when empty.
    QString Prop_Dir;
    bool Prop_PumpOn = false;
    // The buffers GetSendBuff fills, one message at a time.
    QImage Prop_MsgPicture;
    QString Prop_MsgText;
    std::array<std::uint8_t, 272> Prop_MsgPacket{};
    int Prop_MsgKind = -1;
    std::vector<std::int32_t> Prop_MsgValues;
    std::array<std::int32_t, 5> Prop_MsgValues2{};
    // From the hall's command line, for the plug-in's start.
    QString Prop_UserName, Prop_Password;
    std::int16_t Prop_swicth = 0, Prop_InitArg = 0;
    std::array<double, 4> runningTotal{};
    int Prop_ExitPending = 0;
    int Prop_ScoreState = 0;
    int Prop_ShowReset = 0;
    // The plug-in's video card that the pointer asked for: 0 none, else
    // screen position + 1.
    bool Prop_CardHover = false;
    int Prop_CardSeat = 0;
    // The chat box has the focus: its own key handler hands F2 to F6 to the
    // plug-in, so the window's does not.
    bool Prop_ChatFocus = false;

    // Name and portrait number of each screen position for the sheet and
    // the hand history.
    struct FaceRecord {
        QString name;
        QString PicIndex;
    };
    std::array<FaceRecord, 4> playerFaces{};

    // The settlement rows of the last hand: element (p, j) at p + 4 * j,
    // four screen positions of 101 columns (see results/result_row.h).
    std::array<std::int16_t, 4 * 101> resultRows{};
    std::uint8_t rowSeats = 0;  // bit p: the row of position p came this hand
    // The four rows of this hand are in and its sheet was called; until the
    // next hand starts, a repeat of the hand's end (the server's answer to
    // a client back from a lost link) is not taken again.
    bool handSettled = false;
    // The server has scored the hand under way: from its first score on,
    // leaving costs the player nothing more.
    bool handScored = false;
    // What the sheet reads of the table, as it stood when the four rows came
    // in: with the props plug-in the sheet follows later, and the others'
    // ready marks may clear the table for the next hand meanwhile, and the
    // server's table fee for the next hand lowers the coin labels.
    struct HandEndFacts {
        std::array<QString, 4> cashText;
        std::array<std::int64_t, 4> handScore{};
        std::array<std::int64_t, 4> subTotals{};
        std::array<std::uint8_t, 4> seatMask{};
        int diceDouble = 0;
        QString difenText;
        QString wealthText;
        int winnerSeat = -1;
    };
    std::optional<HandEndFacts> keptHandEnd;
    // The hand's sheet was filled while the table window was minimised (the
    // boss key, or turns that timed out): it shows when the table comes back.
    // Its ready countdown runs on meanwhile: the table never waits for it.
    bool sheetUnseen = false;
    // The horse notice's seconds run: a table coming back meanwhile shows it.
    bool horseNoticeUp = false;
    // A prompt that came (or stood) while the table was hidden, still waiting
    // for its answer: it shows when the table comes back.
    bool promptUnseen = false;
    bool Prop_ScoreWait = false;
    // The plug-in sent its own score frame: the settlement waits for the
    // plug-in's scores before it is shown.
    bool Prop_ScoreMsg = false;
    QString winnerNote;         // printed on the winners' sheets
    // The plug-in's score information for the hand: extra sheet lines and
    // prop gold per screen position, and its treasure-box texts.
    std::array<QString, 4> Prop_ScoreLines;
    std::array<double, 4> Prop_ScoreGold{};
    std::array<std::array<QString, 4>, 2> Prop_BaoInfo;
    // The treasure boxes: the plug-in's layout, and the phase of one hand.
    TreasureBoxLayout boxLayout;
    std::array<int, 4> Prop_BaoChs{-1, -1, -1, -1};  // chosen box per position, -1 none
    bool Prop_BoxCountdown = false;
    int Prop_BoxTicks = 0;     // 50 ms ticks, 0 to 19
    int Prop_BoxSeconds = 5;
    bool Prop_BoxChosen = false;  // the own player clicked a box this hand
    // The own position has a box this hand: the countdown offers the own
    // boxes, else it waits for the other positions' picks.
    bool boxOwnChoice = false;
    // The phase shows the sheet at its end; not yet done this hand.
    bool boxSheetPending = false;
    // The clock reading of the countdown's last second: its seconds are
    // the clock's, however late the ticks run.
    double boxStamp = 0;
    // A dark panel under the boxes and their label, so that they read over
    // the finished hand's tiles.
    QPointer<QWidget> boxBackdrop;
    // The windows over the table that gave way to the boxes for the phase.
    std::vector<QPointer<QWidget>> boxGaveWay;
    // What the phase's panel takes of the table, in the panel's parent,
    // from the boxes' coming to the tally's end: the boxes, the prompt and
    // the place of the tally to come. Empty outside the phase.
    QRect boxPhasePlace;
    // The hand's rows went to the plug-in and its sheet has not been shown:
    // whatever becomes of the plug-in, the sheet is still owed.
    bool propSheetDue = false;
    // Ticks the hand-off has asked for the plug-in's scores in vain.
    int scoreWaitTicks = 0;
    bool Prop_TallyOn = false;
    int Prop_TallyStep = 0, Prop_TallySteps = 0;
    std::array<QString, 4> Prop_TallyNames;
    std::array<double, 4> tallyCount{};
    std::array<float, 4> tallyIncrement{};
    int tallyNameWidth = 0, tallyNumberWidth = 0;
    // The slides and pauses of the phase, run one after another on
    // `boxMotionTimer`: each action, then the wait in ms before the next.
    std::deque<std::pair<std::function<void(Client &)>, int>> boxMotion;
    QPointer<QTimer> boxMotionTimer;
    bool boxMotionRunning = false;
    // The plug-in's floating tip on TimerProp (a prize tally takes
    // precedence over it).
    bool Prop_TipOn = false;
    int Prop_TipTicks = 0, Prop_TipTime = 0;
    int settlementRuns = 0;     // times the sheet was asked for
    // The sheet is being made: its rows are counted, and the horse notice
    // may be waiting, until the sheet is filled. A clear for the next hand
    // meanwhile would empty the hand's amounts under it.
    bool sheetInMaking = false;
    // The others were all ready while the sheet was on its way to the
    // screen: the table clears for the next hand once the sheet stands
    // painted over it.
    bool clearAfterSheet = false;
    // An onlooker keeps the sheet as long as a player may before his
    // countdown runs out: from this clock reading, while sheetHeld.
    bool sheetHeld = false;
    double sheetShownAt = 0;
    // Told of each settled hand in one line: every seat's final amount and
    // running total as the sheet and the hero board show them.
    std::function<void(const QString &)> onSheet;
    int showEndCalls = 0;       // times the plug-in was handed the end of a hand

    // The pop-up windows of the end of a hand, once made (see Forms).
    QPointer<Score> scoreForm;
    QPointer<Hero> heroForm;
    QPointer<tipMa> horseNotice;
    QPointer<frmOtherExit> otherExit;
};
