#include "link/other_exit.h"

#include "client.h"
#include "link/hall_link.h"
#include "results/result_windows.h"
#include "table/resource_pictures.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/popup_place.h"
#include "window/popup_stack.h"
#include "window/table_controls.h"
#include "window/table_sight.h"
#include "window/window_art.h"

namespace DG = DesignGeometry;

namespace {

const QColor kTextColour(255, 240, 200);

} // namespace

frmOtherExit::frmOtherExit(Client &client, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), client_(client)
{
    PopupStack::AsksAnswer(this);
    setWindowTitle(QStringLiteral("退出"));
    setVisible(false);
    WindowArt::ShowAsBackground(this, QStringLiteral("exit_prompt"));
    resize(WindowArt::Size(QStringLiteral("exit_prompt")));

    Label1 = new TextLabel(this);
    Label1->setFont(ControlSetup::SongFont(10.5, true));
    ControlSetup::SetForeColour(Label1, kTextColour);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    DG::Set(Label1, {16, 36, 288, 56});

    imgOK = ControlSetup::DialogButton(this, {70, 106, 70, 30});
    imgCancel = ControlSetup::DialogButton(this, {180, 106, 70, 30});
    const PictureIds &ids = client.pics;
    Image_Resource::LoadResPicture(ids.dialogButtonPicIds[0], "GIF", imgOK);
    Image_Resource::LoadResPicture(ids.dialogButtonPicIds[2], "GIF", imgCancel);
    connect(imgOK, &PictureImage::clicked, this, &frmOtherExit::imgOK_Click);
    connect(imgCancel, &PictureImage::clicked, this, &frmOtherExit::imgCancel_Click);
}

void frmOtherExit::Form_Load()
{
    // No see-through windows here: the prompt is drawn opaque.
    for (PictureImage *button : {imgOK, imgCancel}) {
        DG::SetWidth(button, 70);
        DG::SetHeight(button, 30);
    }
}

void frmOtherExit::imgOK_Click()
{
    Client &c = client_;
    // Back to the hall without a leave frame: the server is done with us.
    Api::BackToHallReset(c);
    Forms::UnloadOtherExit(c);
    Operate::ReturnToHall(c);
}

void frmOtherExit::imgCancel_Click()
{
    Client &c = client_;
    // The player stays at a table that is over: the ready button now leads
    // back to the hall.
    c.link.tableClosed = true;
    c.table.tableCleared = false;
    c.table.inHand = false;
    c.link.linkCheckTimer.on = false;
    Forms::UnloadOtherExit(c);
}

namespace Operate {

void ShowOtherExit(Client &c, const QString &text)
{
    frmOtherExit &prompt = Forms::OtherExit(c);
    prompt.Label1->setText(text);
    PopupPlace::CentreOverWindow(c, &prompt);
    PopupPlace::ClearOfOwnHand(c, &prompt);
    // Over a hidden table it waits for the player's return.
    if (TableSight::OutOfSight(c)) {
        c.results.promptUnseen = true;
        return;
    }
    prompt.show();
    prompt.raise();
}

} // namespace Operate
