#pragma once

#include <QString>
#include <QWidget>

class QListWidget;
class TextLabel;
struct Client;

// The chat log: a small window floating over the table with the list of
// chat lines, plug-in texts and notices, newest at the bottom. Made hidden
// on first use; it keeps its lines while hidden.
class Talk : public QWidget {
    Q_OBJECT
public:
    explicit Talk(Client &client, QWidget *parent);

    QListWidget *Text1;
    TextLabel *Label1;  // the strip across the top: a click hides the window

    void Label1_Click();
    // Alt then C (in either order, nothing between) inside the list hides
    // the window; the detector is the one the table's keys share.
    void Text1_KeyDown(int KeyCode, int Shift);

private:
    Client &client_;
};

namespace Forms {

// Typing clears a log of more than a hundred lines, but a player who only
// watches never types: the other players' and the plug-in's lines would pile
// up for as long as the table runs. Past this many lines the oldest go, so
// the log keeps the recent talk and stays the same size.
inline constexpr int kChatLogMostLines = 1000;

// The chat log window, made on first use (owned by the table window).
Talk &ChatLog(Client &c);
bool ChatLogLoaded(const Client &c);

// Each writer leaves the list scrolled so that its last line is in view,
// and the log at most kChatLogMostLines long: past it the oldest lines go.
// A text wrapped into lines of `width` columns (see General::WrapLines).
void AddChatLogText(Client &c, const QString &text, int width);
// One line as it stands.
void AddChatLogLine(Client &c, const QString &line);
int ChatLogLineCount(const Client &c);
void ClearChatLog(Client &c);

} // namespace Forms
