// The pop-ups giving way to an offer: the claim buttons shown and hidden
// with the sheet and the chat log open, each time reviewed as the event
// loop runs it.
#include "results/result_windows.h"
#include "results/score_window.h"
#include "test_client.h"
#include "window/main_form.h"
#include "window/popups.h"
#include "window/popup_clearance.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

// range(2): with the pop-ups open (1) or none, the same offers' cost
// without anything to review (0).
void OfferAndAnswer(benchmark::State &state)
{
    TestClient t;
    t.app.screen = {int(state.range(0)), int(state.range(1))};
    Client &c = t.c();
    c.form->Form_Load(QStringLiteral("alice$pw$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$"));
    MainForm &f = *c.form;
    if (state.range(2)) {
        Operate::ToggleChatLog(c);
        PopupClearance::Open(c, &Forms::ScoreForm(c));
    }
    for (auto _ : state) {
        for (PictureImage *b : f.Operation)
            b->show();
        QApplication::processEvents();
        for (PictureImage *b : f.Operation)
            b->hide();
        QApplication::processEvents();
    }
    state.counters["sheetBack"] = Forms::ScoreLoaded(c) && Forms::ScoreForm(c).isVisible();
}
BENCHMARK(OfferAndAnswer)->Args({1024, 768, 0})->Args({1024, 768, 1})->Args({800, 600, 0})->Args({800, 600, 1});

} // namespace
