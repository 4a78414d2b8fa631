#include "window/table_controls.h"

#include "window/design_geometry.h"
#include "window/stacking.h"

#include <QMouseEvent>
#include <QPainter>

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

void PictureImage::paintEvent(QPaintEvent *e)
{
    if (isEnabled() || !plainWhenDisabled_ || pixmap().isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (hasScaledContents())
        p.drawPixmap(rect(), pixmap());
    else
        p.drawPixmap(0, 0, pixmap());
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
    if (e->button() == Qt::LeftButton)
        Q_EMIT clicked();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Also the double click that a disabled control on it passes on.
    e->accept();
}

