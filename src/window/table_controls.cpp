#include "window/table_controls.h"

#include "window/design_geometry.h"
#include "window/stacking.h"
#include "window/text_fit.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <utility>

PictureImage::PictureImage(QWidget *parent) : QLabel(parent)
{
    setProperty("image", true);
}

void PictureImage::SetStretch(bool on)
{
    setScaledContents(on);
    // A picture that no longer stretches sizes the box.
    if (!on && !pixmap().isNull())
        resize(pixmap().size());
}

void PictureImage::mousePressEvent(QMouseEvent *e)
{
    Q_EMIT mouseDown(e->button(), e->position());
}

void PictureImage::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Neither a press nor, at its release, a click.
    e->accept();
    secondOfDouble_ = true;
}

void PictureImage::mouseMoveEvent(QMouseEvent *e)
{
    Q_EMIT mouseMove(e->buttons(), e->position());
}

void PictureImage::mouseReleaseEvent(QMouseEvent *e)
{
    if (std::exchange(secondOfDouble_, false))
        return;
    Q_EMIT mouseUp(e->button(), e->position());
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT clicked();
}

void PictureImage::leaveEvent(QEvent *)
{
    Q_EMIT mouseLeave();
}

void PictureImage::SetCaption(const QString &text, const QColor &colour)
{
    caption_ = text;
    captionColour_ = colour;
    update();
}

void PictureImage::paintEvent(QPaintEvent *e)
{
    if (isEnabled() || !plainWhenDisabled_ || pixmap().isNull()) {
        QLabel::paintEvent(e);
    } else {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (hasScaledContents())
            p.drawPixmap(rect(), pixmap());
        else
            p.drawPixmap(0, 0, pixmap());
    }
    if (!caption_.isEmpty())
        PaintCaption();
}

QFont PictureImage::CaptionFont() const
{
    return TextFit::LineFont(font(), caption_, QSize(width(), 0));
}

void PictureImage::PaintCaption()
{
    const QFont font = CaptionFont();
    const QFontMetricsF metrics(font);
    const TextFit::InkSpan ink = TextFit::InkRowsOf(font, caption_);
    const double left = std::round((width() - metrics.horizontalAdvance(caption_)) / 2);
    const int baseline = (height() - (ink.end - ink.first)) / 2 - ink.first;
    QPainter p(this);
    p.setFont(font);
    // A dark edge below and right keeps the letters apart from a lit
    // picture under them.
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(QPointF(left + 1, baseline + 1), caption_);
    p.setPen(captionColour_);
    p.drawText(QPointF(left, baseline), caption_);
}

TextLabel::TextLabel(QWidget *parent) : QLabel(parent)
{
    setAutoFillBackground(false);
}

void TextLabel::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        Q_EMIT clicked();
}

void TextLabel::mouseDoubleClickEvent(QMouseEvent *e)
{
    e->accept();
}

void TextLabel::mouseMoveEvent(QMouseEvent *e)
{
    Q_EMIT mouseMove(e->buttons(), e->position());
}

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    Stacking::SetWindowed(this);
}

void PictureBox::SetPicture(const QPixmap &picture)
{
    picture_ = picture;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

void PictureBox::mousePressEvent(QMouseEvent *e)
{
    // A control on the box that is off (an idle claim button, a treasure
    // box already chosen) passes its press on to the box: that press was
    // on the control, and is no click on the box.
    if (e->button() == Qt::LeftButton && !childAt(e->position().toPoint()))
        Q_EMIT clicked();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Also the double click that a disabled control on it passes on.
    e->accept();
}

