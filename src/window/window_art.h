#pragma once

#include <QCursor>
#include <QPixmap>
#include <QSize>
#include <QString>

class QLabel;
class QWidget;

// The pictures that belong to the table window itself (its background,
// frame, panels, marks and the hand pointer), as opposed to the numbered
// picture resources. They are drawn at build time (tools/artgen); each is
// read on first use and then shared.
namespace WindowArt {

// The picture for `key` ("table", "plain", "skin", "kuang", ...); a null
// pixmap for an unknown key. It is decoded once while anything holds it
// and read again after the last holder let it go: whoever draws a picture
// again and again keeps it.
QPixmap Picture(const QString &key);

// The size of picture `key` without decoding it; an empty size for an
// unknown key.
QSize Size(const QString &key);

// Shows picture `key` on an image or label and records the key in the
// widget's `artKey` property. A non-stretching image takes the picture's
// size.
void Show(QLabel *target, const QString &key);

// Makes picture `key` the background of a window or container, drawn
// from its top-left corner (stretched to `size` when one is given), and
// records the key in its `artKey` property. A window holds the picture
// only while it is shown.
void ShowAsBackground(QWidget *target, const QString &key, QSize size = {});
// The same for a window that may give up height alone (a board with room
// to spare below its lines): while `shortened` the picture keeps its
// width's scale, its top and its bottom, and loses a band from its middle;
// once no longer shortened the window shows it whole again.
void ShowAsShortenedBackground(QWidget *target, const QString &key, QSize size, bool shortened);

// The table's hand pointer, given to the controls that can be clicked.
QCursor HandPointer();
void SetHandPointer(QWidget *w);
bool HasHandPointer(const QWidget *w);

// Forgets the pictures read (they are read again when asked for).
void Clear();

} // namespace WindowArt
