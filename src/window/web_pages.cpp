#include "client.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"


namespace DG = DesignGeometry;

// The first page lies on the picture it covers, 2 pixels in from its
// corner (the constants are not scaled with the layout), but below the
// phrase strip: the picture reaches up under the strip's end, and a page
// there, drawn over every picture, covered it. Its top is the strip's foot
// itself, rounded to the screen as the strip's is: rounded up on its own,
// it left a row of the picture between the two on the small table.
void MainForm::WebBrowser1_DocumentComplete()
{
    if (client_.link.page1Failed)
        return;
    const double top = DG::Top(Bird) + 2;
    const double bottom = top + 80 * client_.window.sy;
    const double stripBottom = DG::Top(imgLocation) + DG::Height(imgLocation);
    const bool underStrip = DG::Left(Bird) + 2 < DG::Left(imgLocation) + DG::Width(imgLocation) && top < stripBottom;
    const double pageTop = underStrip ? stripBottom : top;
    DG::Move(WebBrowser1, DG::Left(Bird) + 2, pageTop, DG::Width(WebBrowser1), bottom - pageTop);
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
