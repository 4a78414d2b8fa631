#include "results/horse_notice.h"

#include "client.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/popup_place.h"
#include "window/popup_stack.h"
#include "window/table_controls.h"
#include "window/window_art.h"

namespace DG = DesignGeometry;

namespace {

constexpr double kWidthTw = 3450, kHeightTw = 2950;
const QColor kNameColour(255, 255, 128);

} // namespace

tipMa::tipMa(Client &client, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), client_(client)
{
    // Shown after every hand: the keys stay with the table. The player must
    // read it in its seconds: no pop-up he opens meanwhile (the phrase
    // window, which stays on top) hides it; they open under it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    PopupStack::MustBeRead(this);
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
    // No see-through windows here: the notice is drawn opaque. Its design
    // size; on the smaller layout the window and its contents shrink with
    // the table (Forms::Made), so that the second horse's name stays inside.
    PopupPlace::ResizeTw(this, kWidthTw, kHeightTw);
    WindowArt::ShowAsBackground(this, QStringLiteral("horse_notice"), size());
    DG::Set(imgmaname1, {8, 16, 137, 35});
    DG::Set(imgmaname2, {8, 100, 137, 35});
    DG::Set(lblMaName1, {8, 60, 193, 35});
    DG::Set(lblManame2, {8, 144, 193, 35});
    for (TextLabel *name : {lblMaName1, lblManame2})
        name->setFont(ControlSetup::SongFont(12, true));
}
