#pragma once

#include <QString>
#include <QWidget>

class QListWidget;
struct Client;

// The two lists of ready-made phrases (chat.ini beside the program) in the
// small window `huifu`, opened by the picture buttons imgword1/imgword2 on
// the table. A double-click sends the phrase as a chat line that names its
// list and number, so that every receiver shows its own text for it.
class huifu : public QWidget {
    Q_OBJECT
public:
    huifu(Client &client, QWidget *parent);

    // Fills both lists from chat.ini, once (the first use of the window).
    void Form_Load();
    bool Loaded() const { return loaded_; }

    // Sends the selected phrase of list 1 or 2.
    void List1_DblClick();
    void List2_DblClick();

    QListWidget *List1 = nullptr;
    QListWidget *List2 = nullptr;

    // Each list as tall as a whole number of its lines, in the room the
    // window's height leaves it: the last line is never shown cut in half.
    void FitListHeights();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void SendPhrase(QListWidget *list, int listNumber);

    Client &client_;
    bool loaded_ = false;
};

namespace Forms {
// The quick-phrase window, made hidden on first use; Form_Load has run.
huifu &PhraseWindow(Client &c);
// Hides the window when it exists (Forms::HidePhrases, popups.h).
void HidePhraseWindow(Client &c);
// Closes the window for good (the end of the program).
void UnloadPhrases(Client &c);
// The phrase `item` (counted from 1) of list `list` (1 or 2), as this
// client's own chat.ini has it. Reads the lists on first use. Empty when
// the list has no such item (or the file is missing).
QString QuickPhrase(Client &c, int list, int item);
} // namespace Forms

namespace Operate {
// The buttons imgword1 (list 1) and imgword2 (list 2): open the window
// with that list, switch to it, or close the window when it already shows.
void TogglePhrases(Client &c, int list);
} // namespace Operate
