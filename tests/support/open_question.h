#pragma once
// What is left on the table of a question of the server (a claim offer, a
// kong choice, the 出争 question) once the server has moved past it.
#include "client.h"
#include "window/main_form.h"

#include <algorithm>
#include <string>

// Each thing still there, as " claim buttons shown;" and the like; empty
// when nothing is: no button, choice or answer picture, no turn clock shown
// (the ready countdown's digits aside) or running, no tile press that would
// still discard.
inline std::string QuestionLeftOpen(const Client &c)
{
    const MainForm &f = *c.form;
    const auto shown = [](const auto &widgets) {
        return std::any_of(widgets.begin(), widgets.end(), [](const QWidget *w) { return !w->isHidden(); });
    };
    std::string out;
    if (shown(f.Operation))
        out += " claim buttons shown;";
    if (shown(f.Gang))
        out += " kong choices shown;";
    if (shown(f.imgChuZheng))
        out += " 出争 answers shown;";
    if (!c.link.readyTimer.on && (!f.Number->isHidden() || !f.Time_Img->isHidden()))
        out += " a clock shown;";
    if (c.link.turnTimer.on || c.link.chuZhengActive)
        out += " a clock running;";
    if (c.table.offerPending)
        out += " a tile press would discard;";
    return out;
}
