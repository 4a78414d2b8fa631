#pragma once

#include <QPointer>
#include <QString>

#include <array>

class frmExit;
class Talk;
class huifu;

// Flags of the table window that other subsystems read and set.
struct WindowState {
    int chatBlinkCount = 0;
    int bubbleSeat = 0;
    std::array<bool, 9> buttonPressed{};
    std::array<bool, 9> buttonHover{};
    int timeoutnum = 0;
    // The caption buttons show their normal pictures (no hover shown).
    bool captionButtonsNormal = false;
    // Every key reaches the window's own key handler before the focused
    // control's (on once the props plug-in has been started).
    bool keyPreview = false;
    // The Alt-then-C detector of the chat log's hot key: element 0 is 1
    // after Alt, element 1 after C.
    std::array<int, 2> hotKeyState{};

    // The chat log, once made (see Forms::ChatLog).
    QPointer<Talk> chatLog;
    // The chat box's whisper prefix cut: its text when Backspace was
    // pressed in whisper mode, and whether the next change of the text
    // takes the prefix out.
    QString savedChatText;
    bool prefixCutArmed = false;

    // The quit dialog, once made (see Forms::QuitDialog).
    QPointer<frmExit> quitDialog;
    // The quick-phrase window, once used (see Forms::PhraseWindow), and
    // whether its buttons have shown their lit pictures.
    QPointer<huifu> phraseWindow;
    bool word1Loaded = false;
    bool word2Loaded = false;
    // The player's leave is under way (it waits with the event loop
    // running): a second confirm or a close of the window meanwhile is the
    // same leave, not another.
    bool leavingTable = false;

    // Layout factors: the table is designed for 1024 x 768 pixels and laid
    // out at 800 x 600 on small screens. Set once at start-up; a value
    // below 1.0 marks the small screen.
    double sx = 1.0;
    double sy = 1.0;
    bool SmallScreen() const { return sx < 1.0; }

    // The props bank button shows its lit picture.
    bool bankHoverShown = false;
    // The player card on show was opened by the props plug-in, not by the
    // player's pointer: it closes when a countdown starts.
    bool cardUnasked = false;
    // The screen position whose player the card on show describes.
    int cardSeat = -1;
};
