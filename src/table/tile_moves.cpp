/*
 * Each image helper looks its index up through Image and acts only on a widget it gets back, so a
 * bad index or an absent form ends there quietly. Positions and sizes are set and read through
 * DesignGeometry, not on the widget directly, so a value read here can be handed back to a move.
 */
#include "table/tile_moves.h"

#include "client.h"
#include "table/rounding.h"
#include "table/table_state.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"

namespace DG = DesignGeometry;

namespace TileMoves {

bool IsImage(int index) { return index >= 0 && index < WALL_SIZE; }

PictureImage *Image(Client &c, int index)
{
    // The range test matters in normal play too: slots and the last discard hold -1 when they have
    // no image.
    if (!IsImage(index) || !c.form)
        return nullptr;
    return c.form->MJ_Image[std::size_t(index)];
}

void Move(Client &c, int index, double left, double top, double width, double height)
{
    if (PictureImage *w = Image(c, index))
        DG::Move(w, left, top, width, height);
}

void MoveTo(Client &c, int index, double left, double top)
{
    if (PictureImage *w = Image(c, index))
        DG::Move(w, left, top);
}

void Resize(Client &c, int index, double width, double height)
{
    if (PictureImage *w = Image(c, index)) {
        DG::SetWidth(w, width);
        DG::SetHeight(w, height);
    }
}

void ToFront(Client &c, int index)
{
    if (PictureImage *w = Image(c, index))
        Stacking::BringToFront(w);
}

void ToBack(Client &c, int index)
{
    if (PictureImage *w = Image(c, index))
        Stacking::SendToBack(w);
}

void Hide(Client &c, int index)
{
    if (PictureImage *w = Image(c, index))
        w->hide();
}

void Show(Client &c, int index)
{
    if (PictureImage *w = Image(c, index))
        w->show();
}

double Left(Client &c, int index)
{
    const PictureImage *w = Image(c, index);
    // A 0 can mean no image or a real left edge; a caller that must tell them apart has to ask
    // Image first.
    return w ? DG::Left(w) : 0;
}
double Top(Client &c, int index)
{
    const PictureImage *w = Image(c, index);
    return w ? DG::Top(w) : 0;
}
double Width(Client &c, int index)
{
    const PictureImage *w = Image(c, index);
    return w ? DG::Width(w) : 0;
}
double Height(Client &c, int index)
{
    const PictureImage *w = Image(c, index);
    return w ? DG::Height(w) : 0;
}

// Unlike the image helpers, these two use the form unchecked, so it must exist before they are
// called.
double TableWidth(Client &c) { return c.form->Pic1WidthTw() / DG::kTwipsPerPixel; }
double TableHeight(Client &c) { return c.form->Pic1HeightTw() / DG::kTwipsPerPixel; }

std::int16_t Scaled(double design, double factor) { return General::RoundInt16(design * factor); }

} // namespace TileMoves
