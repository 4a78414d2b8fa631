#include "results/fitted_label.h"

#include "results/sheet_fit.h"

#include <QPainter>

QFont FittedLabel::ShownFont() const
{
    return SheetFit::FontToFit(font(), text(), contentsRect().width());
}

void FittedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(ShownFont());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), int(alignment()), text());
}
