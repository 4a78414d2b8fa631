#include "results/horse_notice.h"

#include "client.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/popup_place.h"
#include "window/table_controls.h"
#include "window/window_art.h"

namespace DG = DesignGeometry;

namespace {

constexpr double kWidthTw = 3450, kHeightTw = 2950;
const QColor kNameColour(255, 255, 128);

} // namespace

tipMa::tipMa(Client &client, QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), client_(client)
{
    // Shown after every hand: the keys stay with the table.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setVisible(false);
    WindowArt::ShowAsBackground(this, QStringLiteral("horse_notice"));
    imgmaname1 = new PictureImage(this);
    imgmaname2 = new PictureImage(this);
    imgmaname1->SetStretch(true);
    imgmaname2->SetStretch(true);
    WindowArt::Show(imgmaname1, QStringLiteral("horse_caption1"));
    WindowArt::Show(imgmaname2, QStringLiteral("horse_caption2"));
    for (TextLabel **name : {&lblMaName1, &lblManame2}) {
        *name = new TextLabel(this);
        (*name)->setFont(ControlSetup::SongFont(12, true));
        ControlSetup::SetForeColour(*name, kNameColour);
        (*name)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void tipMa::Form_Load()
{
    // No see-through windows here: the notice is drawn opaque.
    // The window follows the layout, and so do its contents: kept at full
    // size in the smaller window, the second horse's name would lie past
    // its edge, where the player cannot read it.
    const double sy = client_.window.sy;
    PopupPlace::ResizeTw(this, kWidthTw * sy, kHeightTw * sy);
    WindowArt::ShowAsBackground(this, QStringLiteral("horse_notice"), size());
    DG::Set(imgmaname1, {8 * sy, 16 * sy, 137 * sy, 35 * sy});
    DG::Set(imgmaname2, {8 * sy, 100 * sy, 137 * sy, 35 * sy});
    DG::Set(lblMaName1, {8 * sy, 60 * sy, 193 * sy, 35 * sy});
    DG::Set(lblManame2, {8 * sy, 144 * sy, 193 * sy, 35 * sy});
    for (TextLabel *name : {lblMaName1, lblManame2})
        name->setFont(ControlSetup::SongFont(12 * sy, true));
}
