/*
 * Gives controls their fonts and colours and makes new controls, some as copies of an existing
 * one. The setters take a copy of the widget's font or palette, change the wanted part and set it
 * back, so the rest is kept. A copied element is hidden first, then gets its picture and look, and
 * its design place only after them.
 */
#include "window/control_setup.h"

#include "window/design_geometry.h"
#include "window/table_controls.h"
#include "window/window_art.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QVariant>

namespace ControlSetup {

namespace {

QFont Design(const QStringList &families, double pointSize, bool bold)
{
    // Starting from the application font keeps its other attributes; the families are tried in
    // order, so a missing face falls to the next.
    QFont f = QApplication::font();
    f.setFamilies(families);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

} // namespace

QFont SongFont(double pointSize, bool bold)
{
    return Design({QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")},
                  pointSize, bold);
}

QFont KaiFont(double pointSize, bool bold)
{
    return Design({QStringLiteral("楷体_GB2312"), QStringLiteral("AR PL UKai CN"),
                   QStringLiteral("Noto Serif CJK SC")},
                  pointSize, bold);
}

QFont PlatformFont()
{
    return QApplication::font();
}

void SetFontSize(QWidget *w, double pointSize)
{
    QFont f = w->font();
    f.setPointSizeF(pointSize);
    w->setFont(f);
}

void SetForeColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

void SetBackColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    // Without this a plain child widget does not paint its Window colour.
    w->setAutoFillBackground(true);
}

void CopyFromFirst(const QLabel *first, QLabel *element)
{
    element->hide();
    element->setScaledContents(first->hasScaledContents());
    // A label holds either a picture or a caption.
    if (!first->pixmap().isNull())
        element->setPixmap(first->pixmap());
    else
        element->setText(first->text());
    for (const char *name : {"picId", "artKey"})
        element->setProperty(name, first->property(name));
    element->setFont(first->font());
    element->setPalette(first->palette());
    element->setAlignment(first->alignment());
    element->setToolTip(first->toolTip());
    element->setEnabled(first->isEnabled());
    // Only a cursor set on the first element itself is copied: cursor() also returns an inherited
    // one, which would then be fixed on the copy.
    if (first->testAttribute(Qt::WA_SetCursor))
        element->setCursor(first->cursor());
    else
        element->unsetCursor();
    element->setProperty("handPointer", WindowArt::HasHandPointer(first));
    // An image that does not stretch takes its size from its pixmap, so picture and scaling must
    // be set before this.
    DesignGeometry::Set(element, DesignGeometry::Get(first));
    Stacking::Enter(element);
}

PictureImage *DialogButton(QWidget *parent, const QRectF &place)
{
    auto *button = new PictureImage(parent);
    button->SetStretch(true);
    DesignGeometry::Set(button, place);
    WindowArt::SetHandPointer(button);
    return button;
}

} // namespace ControlSetup
