/*
 * Gathers the widgets of a MainForm into one flat list, each with a readable label, and filters
 * that list by a rectangle in the form's coordinates. The list from TableThings goes into
 * ThingsUnder, which uses InForm to bring each widget's place into the same coordinates as the
 * rectangle; an empty answer means the spot is clear. The list holds bare pointers, so it may be
 * used only while the form's widgets live. Visibility and place are read when ThingsUnder runs,
 * not when the list is made.
 */
#pragma once

// Everything of the table that can show at a seat, by name, and which of
// it lies under a rectangle: for the checks that what comes to a seat (a
// prize, a ready mark) lies on nothing else there.
#include "window/main_form.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

struct SeatThing {
    const QWidget *w;
    QString name;
};

inline std::vector<SeatThing> TableThings(const MainForm &f)
{
    std::vector<SeatThing> all;
    const auto add = [&all](const QWidget *w, const QString &name) { all.push_back({w, name}); };
    // `first` shifts only the number in the label, not where the loop starts: with first = 1,
    // element 0 of Speak is called "出争 bubble(1)".
    const auto addArray = [&add](const auto &widgets, const QString &name, int first = 0) {
        for (std::size_t i = 0; i < widgets.size(); ++i)
            add(widgets[i], QStringLiteral("%1(%2)").arg(name).arg(int(i) + first));
    };
    addArray(f.MJ_Image, QStringLiteral("tile"));
    addArray(f.Tou, QStringLiteral("avatar"));
    addArray(f.Nid, QStringLiteral("name"));
    addArray(f.Cash, QStringLiteral("coins"));
    addArray(f.Level, QStringLiteral("level"));
    addArray(f.OK, QStringLiteral("ready mark"));
    addArray(f.ImgShow, QStringLiteral("video icon"));
    addArray(f.PicLocal, QStringLiteral("icon strip"));
    // Entry 0 is left out here, which addArray could not do, and the label carries the real index.
    for (int k = 1; k <= 3; ++k)
        add(f.ImgKuang[k], QStringLiteral("video frame(%1)").arg(k));
    addArray(f.Speak, QStringLiteral("出争 bubble"), 1);
    addArray(f.Words_ChuZheng, QStringLiteral("出争 word"), 1);
    add(f.Words, QStringLiteral("claim word"));
    add(f.LaiZi, QStringLiteral("wild-tile plaque"));
    add(f.LZ_Image, QStringLiteral("wild tile"));
    add(f.Time_Img, QStringLiteral("clock"));
    add(f.Number, QStringLiteral("clock digits"));
    addArray(f.Operation, QStringLiteral("claim button"));
    addArray(f.imgChuZheng, QStringLiteral("出争 answer"));
    addArray(f.Gang, QStringLiteral("kong choice"));
    addArray(f.Chi, QStringLiteral("chow choice"));
    add(f.imgBeishu, QStringLiteral("倍数 plaque"));
    add(f.lblDifen, QStringLiteral("倍数 digits"));
    add(f.Imgwealth, QStringLiteral("wealth plaque"));
    add(f.lbwealth, QStringLiteral("wealth digits"));
    addArray(f.imgsezi, QStringLiteral("small die"));
    addArray(f.lbfont, QStringLiteral("rule caption"));
    add(f.ZhiNan, QStringLiteral("compass"));
    add(f.Zhuang, QStringLiteral("dealer mark"));
    add(f.Host, QStringLiteral("host mark"));
    addArray(f.Sai_Image, QStringLiteral("kong die"));
    add(f.imgMa, QStringLiteral("horse picture"));
    addArray(f.AnNiu, QStringLiteral("table button"));
    add(f.Bank, QStringLiteral("bank button"));
    addArray(f.Sysmsg, QStringLiteral("message line"));
    add(f.Lbchat, QStringLiteral("chat-log button"));
    add(f.Chat, QStringLiteral("chat box"));
    add(f.Bird, QStringLiteral("web frame"));
    add(f.imgLocation, QStringLiteral("place strip"));
    add(f.Location, QStringLiteral("place text"));
    add(f.imgword1, QStringLiteral("phrase button 1"));
    add(f.imgword2, QStringLiteral("phrase button 2"));
    return all;
}

// Where `w` lies in the table window.
inline QRect InForm(const MainForm &f, const QWidget *w)
{
    // mapTo needs `f` to be an ancestor of `w`, however many parents lie between them.
    return {w->mapTo(&f, QPoint(0, 0)), w->size()};
}

// The shown things of `all` that `r` (in the table window) lies on, but
// `self`, each with its place.
inline QStringList ThingsUnder(const MainForm &f, const std::vector<SeatThing> &all, const QRect &r,
                               const QWidget *self = nullptr)
{
    QStringList under;
    // isVisible is false while a parent is hidden, so nothing is reported before the form is
    // shown. Rectangles that only meet edge to edge do not intersect.
    for (const SeatThing &n : all)
        if (n.w != self && n.w->isVisible() && InForm(f, n.w).intersects(r)) {
            const QRect at = InForm(f, n.w);
            // Each arg fills the lowest marker left, so a label must hold no %1 or the like of its
            // own.
            under << QStringLiteral("%1 at %2,%3 %4x%5").arg(n.name).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
        }
    return under;
}
