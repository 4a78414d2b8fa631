#pragma once
// Text as a player sees it on the screen: how tall its letters are drawn,
// and whether a list's lines keep clear of one another.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QScrollBar>
#include <QString>
#include <QStringList>

#include "window/text_fit.h"

#include <cstdlib>

// Whether a row of a list's picture holds ink: a pixel unlike the row's
// first (the list's margin, never written on).
inline bool InkedRow(const QImage &picture, int y)
{
    if (y < 0 || y >= picture.height())
        return false;
    const int back = qGray(picture.pixel(0, y));
    for (int x = 1; x < picture.width(); ++x)
        if (std::abs(qGray(picture.pixel(x, y)) - back) > 48)
            return true;
    return false;
}

// What a player cannot read of a list: a line whose digits or characters
// are under ten pixels tall on the screen, one wider than the list, or one
// whose letters touch the next line's (no row of pixels clear of ink
// between them); and, where `all` (a sheet's column), its last line (the
// totals) out of sight: lines that do not fit its height scroll, showing
// the end. Rules of '=' are drawn across the list as it is, and not judged.
inline QStringList CutLines(QListWidget *list, bool all)
{
    QStringList cut;
    const QImage drawn = list->viewport()->grab().toImage();
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem *item = list->item(row);
        if (item->text().count(QLatin1Char('=')) == item->text().size())
            continue;
        const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : list->font();
        const int width = QFontMetrics(font).horizontalAdvance(item->text().trimmed());
        const int digits = TextFit::InkHeight(font, QStringLiteral("0123456789"));
        const int characters = TextFit::InkHeight(font, QStringLiteral("总分金币"));
        if (digits < 10 || characters < 10 || width > list->viewport()->width())
            cut << QStringLiteral("%1 (digits %2 px, characters %3 px tall, %4 wide in %5)")
                       .arg(item->text().trimmed())
                       .arg(digits)
                       .arg(characters)
                       .arg(width)
                       .arg(list->viewport()->width());
        // Between the middle of this line and the next one's, a row of
        // pixels with no ink.
        const QListWidgetItem *next = row + 1 < list->count() ? list->item(row + 1) : nullptr;
        if (!next || item->text().trimmed().isEmpty() || next->text().trimmed().isEmpty())
            continue;
        const QRect line = list->visualItemRect(item), below = list->visualItemRect(next);
        if (!list->viewport()->rect().contains(line) || !list->viewport()->rect().contains(below))
            continue;
        bool apart = false;
        for (int y = line.center().y(); y <= below.center().y() && !apart; ++y)
            apart = !InkedRow(drawn, y);
        if (!apart)
            cut << QStringLiteral("%1 touches the next line (rows of %2 px)").arg(item->text().trimmed()).arg(line.height());
    }
    if (all && list->count() > 0 &&
        !list->viewport()->rect().contains(list->visualItemRect(list->item(list->count() - 1))))
        cut << QStringLiteral("the last line (the totals) is out of sight");
    return cut;
}
