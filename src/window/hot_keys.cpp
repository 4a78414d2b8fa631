#include "window/hot_keys.h"

#include "client.h"
#include "window/main_form.h"
#include "window/quit_dialog.h"

#include <QKeyEvent>

namespace HotKeys {

int KeyCode(const QKeyEvent &e)
{
    const int key = e.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;  // the same numbers as the characters
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Alt: return VK_ALT;
    default: return 0;
    }
}

} // namespace HotKeys

void MainForm::Pic1_KeyDown(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == HotKeys::VK_ESCAPE)
        Operate::ToggleQuitDialog(client_);
}
