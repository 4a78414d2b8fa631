#pragma once

#include <QString>
#include <QtPlugin>

#include <array>
#include <cstdint>
#include <vector>

class QImage;
class QWidget;
struct TreasureBoxLayout;

namespace platform {

// The props plug-in: a library loaded from plugin/tools/ beside the program.
// Every argument the plug-in fills or may change is a reference, and arrays
// keep their fixed sizes; only the tip's geometry is a list whose length
// the plug-in chooses.
class PropsPlugin {
public:
    using Frame = std::array<std::uint8_t, 272>;

    // What GetSendBuff hands out.
    enum MsgKind : int {
        PROPMSG_TEXT = 0,
        PROPMSG_TIP = 1,
        PROPMSG_PACKET = 2,
        PROPMSG_WHISPER = 3,
        PROPMSG_KEY = 4,
        PROPMSG_CARD = 5,
    };
    // What rec_state tells.
    enum StateKind : int {
        PROPSTATE_SOUND = 1,
        PROPSTATE_VIDEO = 2,
        PROPSTATE_LINK = 3,
    };

    virtual ~PropsPlugin() = default;

    // Starts the plug-in for the player; false: it refuses and is released.
    // `window` is the table window; `layout` is 1 for the large table and 2
    // for the small one; `initArg` comes from the hall's command line.
    virtual bool Initdll(QString &userName, QString &password, const QString &caller, QWidget *window,
                         const QString &key, PropsPlugin *self, int &layout, int &initArg) = 0;
    // Fills the treasure-box layout; true when the plug-in runs the boxes.
    virtual bool GetBaoInfo(TreasureBoxLayout &layout) = 0;
    // Registers the player of screen position `position`; false: the
    // plug-in refuses the player.
    virtual bool SetUserinfo(QString &nickName, QString &userName, std::uint8_t &seatMask, int &position,
                             bool creditNonZero, std::uint8_t &sex, QString &nameTag, QString &face) = 0;
    virtual void ClearUser(int position) = 0;
    virtual void Rec_MSG(Frame &frame) = 0;
    // The number of outgoing messages waiting; GetSendBuff fills one.
    virtual int CheckSendBuff() = 0;
    virtual void GetSendBuff(QImage &picture, QString &text, Frame &packet, int &kind,
                             std::vector<std::int32_t> &values, std::array<std::int32_t, 5> &values2) = 0;
    // Extra sheet lines ("|"-separated) and prop gold per screen position,
    // and the treasure-box texts (row 0 the name, row 1 the prize lines);
    // 1 when they are ready.
    virtual int GetScoreInfo(std::array<QString, 4> &lines, std::array<double, 4> &gold,
                             std::array<std::array<QString, 4>, 2> &boxInfo) = 0;
    // Shows or hides the plug-in's card of position `position`; true when
    // shown.
    virtual bool ShowQvVideo(int position, bool show, int spare) = 0;
    virtual bool Ainit(const QString &fileName) = 0;
    virtual void InitShowEnd() = 0;
    virtual void FixBuffPos() = 0;
    virtual void InitShowNext(bool flag) = 0;
    virtual void ShowGif(int kind, bool show) = 0;
    // 1 at the program's end, else 0.
    virtual void InitExit(int &code) = 0;
    // `position` is used by PROPSTATE_VIDEO only.
    virtual void rec_state(int kind, bool &flag, int position) = 0;
    // A key F1 to F6 (112 to 117); the plug-in may change the code.
    virtual void SetKeyDown(int &keyCode) = 0;
    // Its bank window: 0 opens it, 2 closes it.
    virtual void setbankstate(int state) = 0;
    virtual void UpdataMyProp(bool flag) = 0;
};

} // namespace platform

#define MJ_PROPS_PLUGIN_IID "org.morvane.table.PropsPlugin/1.0"
Q_DECLARE_INTERFACE(platform::PropsPlugin, MJ_PROPS_PLUGIN_IID)
