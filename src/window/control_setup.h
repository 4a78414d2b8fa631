#pragma once

#include "window/stacking.h"

#include <QColor>
#include <QFont>
#include <QString>

class PictureImage;
class QLabel;
class QRectF;
class QWidget;

// Small helpers shared by the window's construction and its layouts.
namespace ControlSetup {

// A new control on `parent`, entered at the top of its layer.
template <class T>
T *Make(QWidget *parent)
{
    T *w = new T(parent);
    Stacking::Enter(w);
    return w;
}

// A design font: the face as the design names it, then faces that are
// really installed, so the text still renders in the named face's style.
QFont SongFont(double pointSize, bool bold = false);
QFont KaiFont(double pointSize, bool bold = false);
// The platform's default font, given explicitly so nothing inherits it.
QFont PlatformFont();

// Changes only the point size of the widget's own font.
void SetFontSize(QWidget *w, double pointSize);

void SetForeColour(QWidget *w, const QColor &colour);
void SetBackColour(QWidget *w, const QColor &colour);

// A control array element made from element 0 as element 0 is now:
// picture, place, size, stretching, font, pointer, colours, alignment,
// tooltip and caption. It starts hidden, at the top of its layer.
void CopyFromFirst(const QLabel *first, QLabel *element);

// A picture button of a small dialog: its picture stretched to `place`,
// with the table's hand pointer.
PictureImage *DialogButton(QWidget *parent, const QRectF &place);

} // namespace ControlSetup
