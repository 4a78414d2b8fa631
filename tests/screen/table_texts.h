#pragma once
// Every text the table window shows, read on a picture of the screen taken
// from outside: the labels, the message strip and the chat box, the
// captions the table writes over its pictures, and the words drawn into
// the pictures themselves (the buttons, the panels, the compass, the
// marks). Each is measured where the player sees it, its digits apart from
// its Chinese characters.
#include "screen_checks.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class MainForm;
struct Client;

namespace ScreenCheck {

struct ShownText {
    QString what;  // which text, for a check's message: "coins of position 1"
    QString text;  // what it says
    bool shown = false;  // the table shows it (else it is reported missing)
    bool whole = true;   // on the screen as the table draws it, nothing over it, nothing cut
    KindInk ink;
    QRect inked;  // where its ink lies on the screen
    // Where a picture's words stand, whatever of them is in sight: what
    // lies over part of them hides letters, though the rest reads.
    QRect place;
    const QWidget *widget = nullptr;
    QStringList over;  // what lies over its letters
};

// The texts the table shows now, each measured on `shot`.
std::vector<ShownText> TableTexts(const QImage &shot, Client &c);
// Marks the texts whose letters something lies over: another text's
// letters, or a picture or a windowed control above them.
void MarkCovered(std::vector<ShownText> &texts, const MainForm &f);

// One check per text: shown, whole, with ink, and its digits and its
// characters each at least `least` pixels tall. Every figure is printed.
void CheckTextsRead(const std::vector<ShownText> &texts, const QString &moment, int least = 10);

// One check that each of `wanted` (texts' `what`) is among `texts`.
void CheckAmong(const std::vector<ShownText> &texts, const QStringList &wanted, const QString &moment);

// The texts of the table on `shot` whose `what` starts with one of
// `kinds`, each checked as CheckTextsRead does, `wanted` among them: for a
// moment of which only some texts are the check's business.
void CheckKindsRead(const QImage &shot, Client &c, const QStringList &kinds, const QStringList &wanted,
                    const QString &moment);

} // namespace ScreenCheck
