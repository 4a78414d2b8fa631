#pragma once

// The pop-ups a player opens from the table, each with the button that
// opens it and closes it again, and its window once it has been made.
#include "client.h"
#include "results/hero_board.h"
#include "results/score_window.h"
#include "video/settings_dialog.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/quick_phrases.h"
#include "window/quit_dialog.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

struct TablePopUp {
    QString name;  // the caption of its button
    QWidget *button = nullptr;
    std::function<QWidget *()> window;  // null until first opened
};

// The boards (战绩, 历史) first, then those that open at the table's left.
inline std::vector<TablePopUp> TablePopUps(Client &c)
{
    MainForm &f = *c.form;
    const auto of = [](auto &pointer) { return [&pointer] { return static_cast<QWidget *>(pointer.data()); }; };
    return {
        {QStringLiteral("战绩"), f.AnNiu[5], of(c.results.scoreForm)},
        {QStringLiteral("历史"), f.AnNiu[6], of(c.results.heroForm)},
        {QStringLiteral("聊天"), f.AnNiu[1], of(c.window.chatLog)},
        {QStringLiteral("常用语一"), f.imgword1, of(c.window.phraseWindow)},
        {QStringLiteral("设置"), f.AnNiu[3], of(c.video.settings)},
        {QStringLiteral("退出"), f.AnNiu[8], of(c.window.quitDialog)},
    };
}
