#pragma once

#include <QWidget>

class PictureImage;
class TextLabel;
struct Client;

// The quit dialog: asks whether the player really leaves and, during a
// hand, warns that running away costs points. OK leaves the table for the
// hall, Cancel closes the dialog.
class frmExit : public QWidget {
    Q_OBJECT
public:
    explicit frmExit(Client &client, QWidget *parent = nullptr);

    TextLabel *Label1 = nullptr;       // the question
    TextLabel *Label2 = nullptr;       // the warning during a hand
    PictureImage *pbCloseMe = nullptr;  // 确定
    PictureImage *pbCancel = nullptr;   // 取消

    void Form_Load();
    void pbCloseMe_Click();
    void pbCancel_Click();

private:
    Client &client_;
};

namespace Forms {
// The dialog, loaded on first use; whether it is loaded; unloading it.
frmExit &QuitDialog(Client &c);
bool QuitDialogLoaded(const Client &c);
// Whether the dialog is up, waiting for the player's answer.
bool QuitDialogShown(const Client &c);
void UnloadQuitDialog(Client &c);
// Hides the dialog when it is loaded.
void HideQuitDialog(Client &c);
// A loaded dialog's warning follows the hand: it goes when the hand is
// scored while the dialog is up, and comes when the next hand starts.
void FollowQuitWarning(Client &c);
} // namespace Forms

namespace Operate {
// The exit button and Esc: a visible dialog is hidden; a hidden one is
// centred on the table window, its warning set for the hand under way,
// and shown without blocking the table.
void ToggleQuitDialog(Client &c);
// The dialog's OK: the leave frame when connected, the session reset, and
// back to the hall (or the end of the program without one).
void QuitTable(Client &c);
} // namespace Operate
