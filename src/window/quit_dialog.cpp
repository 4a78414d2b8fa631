#include "window/quit_dialog.h"

#include "client.h"
#include "link/hall_link.h"
#include "platform/tcp_client.h"
#include "results/props_bridge.h"
#include "table/resource_pictures.h"
#include "table/waits.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/form_slots.h"
#include "window/main_form.h"
#include "window/popup_clearance.h"
#include "window/popup_place.h"
#include "window/popup_scale.h"
#include "window/popup_stack.h"
#include "window/table_controls.h"
#include "window/text_fit.h"
#include "window/window_art.h"

#include <QPalette>

#include <vector>

namespace DG = DesignGeometry;

namespace {

const QString kArt = QStringLiteral("exit_prompt");
const QColor kTextColour(255, 240, 200);
const QColor kWarningColour(255, 150, 110);
// What shows in place of the picture while the seat shuffle runs.
const QColor kPlainBackground(14, 66, 38);

// The warning is for a player leaving a hand under way: once the server
// has scored it (the horse notice, the boxes and the sheet still to come)
// there is nothing left to lose.
bool WarningDue(const Client &c)
{
    return c.table.inHand && !c.results.handScored && !c.link.onlookerMode;
}

// Over the middle of the table window, lifted just clear of the player's
// own controls the middle would cover (the claim row and the kong choices'
// column above it), still centred across: stepped aside instead, it stood
// over a board the player was reading. Where lifting leaves the table the
// clearance finds it a place.
void LiftClearOfControls(Client &c, QWidget &dialog)
{
    const std::vector<QRect> reserved = PopupClearance::Reserved(c);
    QRect at = PopupPlace::OuterPx(&dialog);
    for (bool met = true; met;) {
        met = false;
        for (const QRect &r : reserved)
            if (at.intersects(r)) {
                at.moveBottom(r.top() - 1);
                met = true;
            }
    }
    if (at.top() >= c.form->Pic1->mapToGlobal(QPoint(0, 0)).y())
        dialog.move(at.topLeft());
}

TextLabel *Line(QWidget *parent, const QRectF &place, const QColor &colour, const QString &text)
{
    auto *label = new TextLabel(parent);
    label->setFont(ControlSetup::SongFont(10.5, true));
    ControlSetup::SetForeColour(label, colour);
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
    DG::Set(label, place);
    return label;
}

} // namespace

frmExit::frmExit(Client &client, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), client_(client)
{
    PopupStack::AsksAnswer(this);
    setWindowTitle(QStringLiteral("退出"));
    setVisible(false);
    WindowArt::ShowAsBackground(this, kArt);
    resize(WindowArt::Size(kArt));

    Label1 = Line(this, {16, 38, 288, 24}, kTextColour, QStringLiteral("您真的要退出吗？"));
    Label2 = Line(this, {16, 66, 288, 24}, kWarningColour, QStringLiteral("游戏正在进行，逃跑会扣分！"));
    pbCloseMe = ControlSetup::DialogButton(this, {75, 106, 65, 30});
    pbCancel = ControlSetup::DialogButton(this, {180, 106, 65, 30});
    connect(pbCloseMe, &PictureImage::clicked, this, &frmExit::pbCloseMe_Click);
    connect(pbCancel, &PictureImage::clicked, this, &frmExit::pbCancel_Click);
}

void frmExit::Form_Load()
{
    Client &c = client_;
    // No see-through windows here: the dialog is drawn opaque.
    for (PictureImage *button : {pbCloseMe, pbCancel}) {
        DG::SetWidth(button, 65);
        DG::SetHeight(button, 30);
    }
    Image_Resource::LoadResPicture(c.pics.dialogButtonPicIds[0], "GIF", pbCloseMe);
    Image_Resource::LoadResPicture(c.pics.dialogButtonPicIds[2], "GIF", pbCancel);
    Label2->setVisible(WarningDue(c));
    if (c.link.shuffling) {
        // The shuffle banner lies under the dialog: no picture over it.
        QPalette palette = this->palette();
        palette.setBrush(QPalette::Window, kPlainBackground);
        setPalette(palette);
        setProperty("artKey", QVariant());
    }
}

void frmExit::pbCloseMe_Click()
{
    Operate::QuitTable(client_);
}

void frmExit::pbCancel_Click()
{
    Forms::UnloadQuitDialog(client_);
}

namespace Forms {

frmExit &QuitDialog(Client &c)
{
    return Made(c, c.window.quitDialog);
}

bool QuitDialogLoaded(const Client &c)
{
    return !c.window.quitDialog.isNull();
}

bool QuitDialogShown(const Client &c)
{
    return QuitDialogLoaded(c) && c.window.quitDialog->isVisible();
}

void UnloadQuitDialog(Client &c)
{
    Unload(c.window.quitDialog);
}

void HideQuitDialog(Client &c)
{
    if (QuitDialogLoaded(c))
        c.window.quitDialog->hide();
}

void FollowQuitWarning(Client &c)
{
    if (QuitDialogLoaded(c))
        c.window.quitDialog->Label2->setVisible(WarningDue(c));
}

} // namespace Forms

namespace Operate {

void ToggleQuitDialog(Client &c)
{
    Mod_Prop::SetBankState(c, Mod_Prop::kBankClosed);
    if (Forms::QuitDialogShown(c)) {
        c.window.quitDialog->hide();
        return;
    }
    frmExit &dialog = Forms::QuitDialog(c);
    PopupPlace::CentreOverWindow(c, &dialog);
    PopupPlace::ClearOfOwnHand(c, &dialog);
    LiftClearOfControls(c, dialog);
    dialog.Label2->setVisible(WarningDue(c));
    PopupClearance::Open(c, &dialog);
}

void QuitTable(Client &c)
{
    if (c.window.leavingTable)
        return;
    c.window.leavingTable = true;
    if (c.results.Prop_GameDllState > 0) {
        Mod_Prop::UpdataMyProp(c, false);
        // The hall took the player away meanwhile: the table is left
        // already, and the hall is where he is.
        if (!General::WaitSeconds(c, 0.25f)) {
            Forms::UnloadQuitDialog(c);
            c.window.leavingTable = false;
            return;
        }
    }
    if (c.form->Winsock1->IsConnected()) {
        c.link.linkCheckTimer.Stop();
        Api::LeaveTable(c);
    }
    Api::BackToHallReset(c);
    Forms::UnloadQuitDialog(c);
    c.window.leavingTable = false;
    ReturnToHall(c);
}

} // namespace Operate
