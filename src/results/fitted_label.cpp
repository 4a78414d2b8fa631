#include "results/fitted_label.h"

#include "window/text_fit.h"

#include <QFontMetricsF>
#include <QPainter>

QFont FittedLabel::ShownFont() const
{
    // The letters fit the height too: a name's descenders ("y", "p") went
    // below the label's foot. A long name is drawn no smaller than a player
    // reads (down to six points it was a smear), its letters closer, and
    // what the label cannot hold even then ends in an ellipsis.
    return TextFit::LineFont(font(), text(), contentsRect().size());
}

QString FittedLabel::ShownText() const
{
    return QFontMetricsF(ShownFont()).elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void FittedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFont font = ShownFont();
    p.setFont(font);
    p.setPen(palette().color(foregroundRole()));
    // The letters themselves sit in the middle of the label's height, so
    // that none reaches past its top or foot.
    const QRectF box = contentsRect();
    const QFontMetricsF metrics(font);
    const QString shown = ShownText();
    const QRectF ink = metrics.tightBoundingRect(shown);
    const double baseline = box.top() + (box.height() - ink.height()) / 2.0 - ink.top();
    p.drawText(QRectF(box.left(), baseline - metrics.ascent(), box.width(), metrics.height()),
               int((alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop), shown);
}
