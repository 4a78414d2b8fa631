#include "client.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"

namespace DG = DesignGeometry;

// The first page lies on the picture it covers, 2 pixels in from its
// corner; the constants are not scaled with the layout.
void MainForm::WebBrowser1_DocumentComplete()
{
    if (client_.link.page1Failed)
        return;
    DG::Move(WebBrowser1, DG::Left(Bird) + 2, DG::Top(Bird) + 2);
    Stacking::BringToFront(WebBrowser1);
    WebBrowser1->show();
}

void MainForm::WebBrowser1_NavigateError()
{
    WebBrowser1->hide();
    client_.link.page1Failed = true;
}

// Shown again the next time the seat shuffle starts.
void MainForm::WebBrowser2_NavigateError()
{
    WebBrowser2->hide();
}
