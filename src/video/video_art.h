#pragma once

#include <QPixmap>
#include <QString>

// The pictures that belong to the settings dialog and the seat video
// windows themselves (the numbered resources are their buttons' and skins'
// pictures): the dialog's background and row labels, and the close,
// enlarge and shrink faces of the seat windows. Each is drawn once, on
// first use, and then shared.
namespace VideoArt {

// "vos_back" (220 x 365), "vos_row0" to "vos_row4" (91 x 35), "seat_close",
// "seat_enlarge", "seat_shrink" (17 x 16); a null pixmap for other keys.
QPixmap Picture(const QString &key);

} // namespace VideoArt
