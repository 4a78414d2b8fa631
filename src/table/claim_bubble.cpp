#include "table/claim_bubble.h"

#include "client.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"
#include "window/table_controls.h"

#include <algorithm>

namespace DG = DesignGeometry;

namespace ClaimBubble {

namespace {

constexpr double kBoxWidth = 120, kBoxHeight = 80;
constexpr double kTableWidth = 1024;
// Kept this far from the table's right edge.
constexpr double kEdge = 4;

// The left edge that keeps `width` inside the table.
double Inside(Client &c, double left, double width)
{
    // The table's width as laid out: 1024 design pixels by the factor.
    const double tableWidth = kTableWidth * c.window.sx;
    return std::max(0.0, std::min(left, tableWidth - width - kEdge * c.window.sx));
}

} // namespace

void Place(Client &c, PictureImage *bubble, double left, double top)
{
    const double w = kBoxWidth * c.window.sx;
    DG::Move(bubble, Inside(c, left, w), top, w, kBoxHeight * c.window.sy);
    bubble->show();
    Stacking::BringToFront(bubble);
}

void ShowWord(Client &c, const PictureImage *bubble, PictureImage *word)
{
    // The picture's own size, scaled like everything else on the table.
    const QSize picture = word->pixmap().isNull() ? word->size() : word->pixmap().deviceIndependentSize().toSize();
    const double w = picture.width() * c.window.sx;
    const double h = picture.height() * c.window.sy;
    word->SetStretch(true);
    const double left = DG::Left(bubble) + 0.17 * DG::Width(bubble);
    DG::Move(word, Inside(c, left, w), DG::Top(bubble) + 0.24 * DG::Height(bubble), w, h);
    word->show();
    Stacking::BringToFront(word);
}

} // namespace ClaimBubble
