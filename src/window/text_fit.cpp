#include "window/text_fit.h"

#include "window/design_geometry.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace TextFit {

QFont FontToFit(QFont font, const QString &text, QSize box)
{
    constexpr double kSmallestPoints = 6.0;
    const auto fits = [&](const QFont &f) {
        const QFontMetricsF metrics(f);
        if (metrics.horizontalAdvance(text) > box.width())
            return false;
        return box.height() <= 0 || metrics.tightBoundingRect(text).height() + 2 <= box.height();
    };
    double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    font.setPointSizeF(points);
    while (points - 0.5 >= kSmallestPoints && !fits(font)) {
        points -= 0.5;
        font.setPointSizeF(points);
    }
    return font;
}

QFont LineFont(QFont font, const QString &text, QSize box)
{
    font = Readable(FontToFit(font, text, box), text);
    const double most = QFontInfo(font).pixelSize() / 10.0;
    for (double closer = 0.25; QFontMetricsF(font).horizontalAdvance(text) > box.width() && closer <= most + 1e-9;
         closer += 0.25)
        font.setLetterSpacing(QFont::AbsoluteSpacing, -closer);
    return font;
}

void FitOnPlaque(QLabel *label, const QWidget *plaque, double pointSize)
{
    namespace DG = DesignGeometry;
    constexpr double kInset = 2;
    // A number beside its plaque rather than on it keeps its place.
    if (!DG::Get(label).intersects(DG::Get(plaque)))
        return;
    DG::SetWidth(label, std::max(1.0, DG::Left(plaque) + DG::Width(plaque) - DG::Left(label) - kInset));
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    // The digits fit the plaque's height inside its rim, not only the
    // label's: a label reaching below the plaque let them sit on its edge.
    font = FontToFit(font, label->text(), QSize(label->width(), plaque->height() - 4));
    label->setFont(font);
    // The digits themselves, not the font's line box, sit in the middle
    // of the plaque: the line box's room above the digits (made for taller
    // letters) set them low, touching the plaque's edge.
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(label->text());
    const double unit = DG::Unit(label->parentWidget());
    const double middle = DG::Top(plaque) + DG::Height(plaque) / 2;
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DG::SetHeight(label, std::ceil(metrics.height()) * unit);
    DG::SetTop(label, middle - (label->contentsRect().top() + metrics.ascent() + ink.center().y()) * unit);
}

int LineWidth(const QListWidget *list, bool scrolling)
{
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    int width = list->contentsRect().width() - 2 * margin - 1;
    if (scrolling && list->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width -= list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    return width;
}

bool LinesWhole(const QListWidget *list)
{
    // The lines that fill the height take the scroll bar's room from the
    // width, whether or not it has been laid out yet.
    int height = 0;
    for (int row = 0; row < list->count(); ++row)
        height += list->sizeHintForRow(row);
    const int width = LineWidth(list, height > list->contentsRect().height());
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem *item = list->item(row);
        const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : list->font();
        if (QFontInfo(font).pixelSize() < InkReadablePixels(font) ||
            QFontMetrics(font).horizontalAdvance(item->text().trimmed()) > width)
            return false;
    }
    return true;
}

bool TextsReadable(const QWidget *window)
{
    for (const QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisibleTo(window) && !label->text().isEmpty() &&
            QFontInfo(label->font()).pixelSize() < InkReadablePixels(label->font()))
            return false;
    const QList<QListWidget *> lists = window->findChildren<QListWidget *>();
    return std::all_of(lists.begin(), lists.end(),
                       [window](const QListWidget *l) { return !l->isVisibleTo(window) || LinesWhole(l); });
}

} // namespace TextFit
