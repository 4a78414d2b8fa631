#pragma once

#include "anigif/ani_gif.h"
#include "platform/p2p_socket.h"
#include "platform/video_capture.h"
#include "platform/video_viewer.h"
#include "platform/web_view.h"
#include "window/table_controls.h"

#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QWidget>

#include <array>
#include <vector>

class QLineEdit;
class QListWidget;
class Information;
class QCloseEvent;
class QMouseEvent;
class QMoveEvent;
class QPaintEvent;
class QTimer;
struct Client;

namespace platform {
class TcpClient;
}

// The table window. Its controls are public: the table model and the link
// code change them directly, the way the rest of the client expects.
//
// Units: the window's own place and size, and the place of the table area
// `Pic1` inside it, are in twips (15 to a pixel). The controls on the table
// are in pixels of the 1024 x 768 design, already multiplied by the layout
// factors; each keeps its place as doubles (see DesignGeometry).
class MainForm : public QWidget {
    Q_OBJECT
public:
    explicit MainForm(Client &client);
    ~MainForm() override;

    // Components.
    platform::TcpClient *Winsock1;
    QTimer *TimerBong;       // the 50 ms main tick
    QTimer *TimerKeepAlive;  // CMD_KEEPALIVE every 5 s while enabled
    QTimer *TimerShuffle;    // seat shuffle text, 300 ms
    QTimer *TimerChat;       // chat pause, 800 ms
    QTimer *TimerProp;       // props tips and tallies
    QTimer *Timer_Vshow1, *Timer_Vshow2, *Timer_Vshow3;  // video box repaints, 30 ms
    QTimer *Timer_Zoom;      // seat video window repaint, 100 ms

    // The window's frame and caption strip (on the window, outside Pic1).
    PictureImage *Skin;
    PictureImage *ImgIcon;
    TextLabel *lcaption;
    TextLabel *LbMove;
    std::array<PictureImage *, 4> ImgClose{};  // (0) the button; (1) normal, (2) hover, (3) pressed
    std::array<PictureImage *, 4> ImgMin{};

    // The table area and the plain background kept for small screens.
    PictureBox *Pic1;
    PictureBox *Pic2;

    // Seats.
    PictureImage *LaiZi, *LZ_Image, *laiziImg, *lianlaiImg;
    std::array<PictureImage *, 4> Tou{};
    ControlArray<PictureImage, 1, 3> ImgKuang;
    ControlArray<platform::VideoViewer, 1, 3> vshow;
    std::array<PictureBox *, 4> PicLocal{};
    std::array<PictureImage *, 16> ImCmd{};  // four icons on each strip PicLocal(i / 4), in twips
    std::array<PictureImage *, 4> ImgShow{};
    std::array<PictureImage *, 9> AnNiu{};
    std::array<PictureImage *, 4> OK{};
    PictureImage *Bank;
    ucAniGIF *uc_lianLai;
    PictureImage *img_lianLaiBack;
    std::array<PictureImage *, 2> imgChuZheng{};
    PictureImage *imgMa;

    // Player information.
    std::array<TextLabel *, 4> Nid{}, Cash{}, Level{};
    TextLabel *Location;
    PictureImage *imgword1, *imgword2, *imgLocation;

    // The centre and the own panel.
    PictureImage *ZhiNan, *Time_Img;
    TextLabel *Number;
    std::array<PictureImage *, 5> Operation{};
    std::array<PictureImage *, 108> MJ_Image{};
    std::array<PictureImage *, 16> SZ_Image{};
    std::array<QListWidget *, 2> Sysmsg{};
    TextLabel *Lbchat;
    QLineEdit *Chat;
    PictureImage *Bird;
    platform::WebView *WebBrowser1, *WebBrowser2;
    platform::VideoCapture *vcap1;
    TextLabel *Proponeself;
    PictureImage *imgBeishu, *Imgwealth;
    TextLabel *lblDifen, *lbwealth;
    std::array<PictureImage *, 2> imgsezi{};
    std::array<TextLabel *, 3> lbfont{};

    // Placed by the steps that use them.
    std::array<PictureImage *, 5> Gang{};
    std::array<PictureImage *, 6> Chi{};
    std::array<PictureImage *, 3> Speak{};  // positions 1..3
    PictureImage *Words;
    std::array<PictureImage *, 3> Words_ChuZheng{};
    TextLabel *Zhuang;
    PictureImage *Host;
    std::array<PictureImage *, 2> Sai_Image{};
    std::array<PictureImage *, 15> ImgProp{};
    TextLabel *LbProp;
    PictureImage *ImgShuffle;
    TextLabel *LblShuffle;
    QLineEdit *Tiplbl;
    platform::P2PSocket *P2PSocket1;

    // The font size of text the window draws itself (not its controls').
    double ownFontPointSize = 9;

    // Start-up from the hall's command line; false when the program ends.
    bool Form_Load(const QString &commandLine);
    // The orderly end: closing the table window.
    void Form_Unload();
    // True when `path` holds a file named exactly `fileName`, case included.
    bool Is_File_Exist(const QString &path, const QString &fileName) const;

    // Sizes the window and the table area for a screen of `screenPx`
    // pixels, sets the layout factors and the table's background, and
    // paints the frame where the window has one.
    void SizeToScreen(QSize screenPx);

    // Draws the cuts of the frame picture onto the window's background for
    // its current size and places the caption buttons.
    void PaintSkin();
    struct SkinCut {
        QRectF dest;    // twips on the window
        QRectF source;  // twips in the frame picture
    };
    const std::vector<SkinCut> &SkinCuts() const { return skinCuts_; }
    int PaintSkinCalls() const { return paintSkinCalls_; }

    // The window's place in screen twips.
    QRectF WindowTw() const { return windowTw_; }
    void SetWindowTw(const QRectF &r);
    double Pic1LeftTw() const;
    double Pic1TopTw() const;
    double Pic1WidthTw() const;
    double Pic1HeightTw() const;

    // A line for the two-line message list: the newest line at the bottom.
    void PostSystemMessage(const QString &text);
    // `text` as the newest line of the strip, like a chat line (the line
    // before it stays above), in a smaller font where it would be cut; one
    // that a row cannot hold at a readable size takes both rows (broken
    // after a punctuation mark where one is near).
    void ShowSystemText(const QString &text);
    // Whether one row of the strip holds `text` at a readable size, so
    // that the line before it stays in sight above it.
    bool StripRowHolds(const QString &text) const;

    // The player card, once made (see PlayerCard::Form).
    QPointer<Information> information;

    // The caption strip (Index 0 of the button arrays acts, the others are
    // their pictures; Button 1 left, 2 right; X, Y in the control's pixels).
    void ImgClose_Click(int Index);
    void ImgClose_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void ImgClose_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void ImgClose_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void ImgMin_Click(int Index);
    void ImgMin_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void ImgMin_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void ImgMin_MouseUp(int Index, int Button, int Shift, float X, float Y);
    void LbMove_MouseDown(int Button, int Shift, float X, float Y);
    void LbMove_MouseMove(int Button, int Shift, float X, float Y);
    // The pointer over the window's own background, the frame.
    void Form_MouseMove(int Button, int Shift, float X, float Y);
    // The window was minimised or came back from it.
    void Form_Resize();
    // The player is back at a table hidden by the boss key or the time-outs
    // (a click or a key in it, the window activated or shown again): it is
    // restored as from minimised, whether or not the window system could
    // minimise it (a display without a window manager cannot).
    void PlayerReturned();
    // While the table is hidden, asks the display each second whether it
    // shows the table all the same (see window_restore.cpp).
    void WatchHiddenTable();
    void WatchForReturn();
    // A click on the bare table hides the pop-up windows.
    void Pic1_Click();
    // The chat-log label opens or closes the chat log.
    void Lbchat_Click();

    // The quick-phrase buttons: open, switch or close the phrase window;
    // their lit pictures on the first pass of the pointer.
    void imgword1_Click();
    void imgword2_Click();
    void imgword1_MouseMove();
    void imgword2_MouseMove();

    // Hover tips and the player card (X, Y of the video box and the own
    // camera frame in twips, as the video component reports them).
    void imgBeishu_MouseMove();
    void Imgwealth_MouseMove();
    void Bank_MouseMove();
    void imgLocation_MouseMove();
    void Tou_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void vshow_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void Proponeself_MouseMove(int Button, int Shift, float X, float Y);

    // The video boxes: their sixteen buttons (four to a box, own box first),
    // the open buttons, the pointer over a box panel, the photo notice and
    // the seat video window's delayed repaint.
    void ImCmd_Click(int Index);
    void ImCmd_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void PicLocal_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void ImgShow_Click(int Index);
    void ShowPhotoSavedNotice();
    void Timer_Zoom_Timer();

    // Event procedures.
    void TimerBong_Timer();
    void TimerKeepAlive_Timer();
    void Winsock1_DataArrival();
    void Winsock1_Close();
    // The video component's events and the remote boxes' repaints
    // (Timer_Vshow1 to 3 for positions 1 to 3); connected by ConnectVideo.
    void vcap1_FrameCaptured(const QByteArray &frame);
    void P2PSocket1_FrameArrived(int slot, const QByteArray &frame);
    void P2PSocket1_PeerRequest(int slot, int code);
    void P2PSocket1_StateChanged(int state);
    void Timer_Vshow_Timer(int k);
    void ConnectVideo();

    // Player input on the table (Button 1 left, 2 right, 4 middle; X, Y in
    // the control's pixels).
    void MJ_Image_MouseDown(int Index, int Button, int Shift, float X, float Y);
    void MJ_Image_MouseMove(int Index, int Button, int Shift, float X, float Y);
    void Pic1_MouseMove(int Button, int Shift, float X, float Y);
    void Pic1_MouseUp(int Button, int Shift, float X, float Y);
    void Operation_Click(int Index);
    void Gang_Click(int Index);
    void Chi_Click(int Index);
    // The two answers of the 出争 prompt (0 过, 1 出争).
    void imgChuZheng_Click(int Index);
    void imgChuZheng_MouseMove(int Index, int Button, int Shift, float X, float Y);
    // The nine table buttons (0 send, 1 chat log, 2 ready or back to the
    // hall, 3 settings, 4 hide, 5 scores, 6 hero board, 7 rules, 8 quit).
    void AnNiu_Click(int Index);
    void AnNiu_MouseMove(int Index);
    // The pointer left the button, also for a window that opened over it:
    // its normal picture comes back.
    void AnNiu_MouseLeave(int Index);
    void TimerShuffle_Timer();
    // The props bank button: opens the plug-in's bank while it runs.
    void Bank_Click();
    // A click on a treasure box; TimerProp's tick (the plug-in's tip and
    // the prize tally).
    void ImgProp_Click(int Index);
    void TimerProp_Timer();
    // The keys (the platform's key codes, see HotKeys). The window's own
    // handler runs first for every key while `keyPreview` is on, then the
    // handler of the control with the focus: F1 is the boss key everywhere,
    // F1 to F6 go to the props plug-in, Esc in the table area opens or
    // closes the quit dialog, and Alt then C there shows the chat log.
    void Form_KeyDown(int KeyCode, int Shift);
    void Chat_KeyDown(int KeyCode, int Shift);
    void Pic1_KeyDown(int KeyCode, int Shift);
    // The ends of the two pages' loads.
    void WebBrowser1_DocumentComplete();
    void WebBrowser1_NavigateError();
    void WebBrowser2_NavigateError();
    void Sysmsg_KeyDown(int Index, int KeyCode, int Shift);
    void Chat_GotFocus();
    void Chat_LostFocus();
    // The chat box (see chat_input.cpp): a character key typed in it (its
    // character code; Enter 13, Backspace 8), a change of its text, a click
    // on a player's picture (a whisper to that player) and the end of the
    // flood lock.
    void Chat_KeyPress(int KeyAscii);
    void Chat_Change();
    // Keeps the caret and the selection at or after the whisper prefix, so
    // that a click or a key never puts the player's typing inside it.
    void KeepCaretPastPrefix();
    void Tou_Click(int Index);
    void TimerChat_Timer();
    void ConnectChatInput();
    // A key pressed in `control` (the chat box, the table area, a message
    // line, or the window itself) to the handlers above.
    void RouteKey(QWidget *control, int KeyCode);
    void ConnectKeys();
    // Connects those handlers; run once the centre layout made the tiles.
    void ConnectTableInput();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void moveEvent(QMoveEvent *e) override;

private:
    void BuildChrome();
    void BuildTable();
    void BuildSeats();
    void BuildPlayerInfo();
    void BuildCentre();
    void BuildOthers();

    Client &client_;
    QRectF windowTw_;
    std::vector<SkinCut> skinCuts_;
    QPixmap skin_;  // held while the frame is painted, so no paint reads it again
    int paintSkinCalls_ = 0;
    QSizeF skinPaintedForTw_;

    void ConnectChrome();
    void ConnectHoverTips();
    void ConnectPhraseButtons();
    void ConnectVideoBoxes();
    friend class DragStrip;
    // A drag of the caption strip that the window system does not carry
    // out itself: where the pointer was pressed and where the window stood.
    bool dragging_ = false;
    QPointF dragFrom_;
    QPointF dragStartTw_;
};
