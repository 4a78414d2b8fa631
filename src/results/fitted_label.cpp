#include "results/fitted_label.h"

#include "window/text_fit.h"

#include <QPainter>

QFont FittedLabel::ShownFont() const
{
    return TextFit::FontToFit(font(), text(), QSize(contentsRect().width(), 0));
}

void FittedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(ShownFont());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), int(alignment()), text());
}
