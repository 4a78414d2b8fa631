// The quick phrases in a real window: the phrase window opened by its
// button over the table, and a speech bubble at every screen position,
// read from the X server, photographed into the folder named on the command
// line and checked: each bubble cut to its shape (the key colour nowhere on
// the screen, the table showing through the corners), its phrase written
// inside it, the phrase list painted with its lines, none of them cut at
// the list's foot, and the window's title and its phrases ten pixels tall
// or more, as are the phrase buttons' captions, on the strip and lit.
// Then the player's own turn with a claim offered: every bubble, with the
// longest phrases, keeps off what he acts on (the clock, the 赖子 plaque,
// the claim buttons, the kong choices' column, his hand), on the screen
// and by place.
#include "../table/hand_fixture.h"
#include "screen_checks.h"
#include "send_click.h"
#include "table/claims.h"
#include "table/tile_places.h"
#include "test_client.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/quick_phrases.h"
#include "window/speak_box.h"
#include "window/table_controls.h"
#include "window/text_fit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

using ScreenCheck::ChannelDistance;
using ScreenCheck::Check;
using ScreenCheck::Grab;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

// Pixels of `r` in `shot` that are dark enough to be writing.
int DarkPixels(const QImage &shot, const QRect &r)
{
    int dark = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 110)
                ++dark;
    return dark;
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;
    const QString out = run.SizePath(QStringLiteral("phrases"));

    TestClient t;
    t.app.screen = run.size;
    QFile::copy(QStringLiteral(MJ_CHAT_INI), t.app.folder.filePath(QStringLiteral("chat.ini")));
    Client &c = t.c();
    MainForm &f = *c.form;
    if (!ScreenCheck::OpenTable(f, QStringLiteral("player1$secret$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$")))
        return 1;
    c.link.handNumber = 1;

    SendClick(f.imgword2);
    huifu &w = *c.window.phraseWindow;
    Check(w.List2->count() >= 5, QStringLiteral("list 2 holds %1 phrases").arg(w.List2->count()));

    std::array<frmSpeakBox *, 4> boxes{};
    for (int p = 0; p < 4; ++p) {
        Mod_SpeakBox::ShowPhraseBubble(c, p, Forms::QuickPhrase(c, 1, p + 1));
        boxes[std::size_t(p)] = Mod_SpeakBox::FindSpeakBox(c, p);
        // Faded in and holding; the fade itself is left to the window tests.
        boxes[std::size_t(p)]->tmrFadeIn->stop();
        for (int i = 0; i < 30; ++i)
            boxes[std::size_t(p)]->tmrFadeIn_Timer();
    }
    ScreenCheck::WaitPlaced(&w);
    Settle(800);
    const QImage shot = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("phrases")), [&](const QImage &s) {
        return ScreenCheck::ShownAsDrawn(s, &w) > 0.9;
    });

    int keyPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (ChannelDistance(shot.pixel(x, y), qRgb(255, 0, 255)) <= 12)
                ++keyPixels;
    Check(keyPixels == 0, QStringLiteral("the bubbles' key colour shows nowhere (%1 pixels)").arg(keyPixels));

    for (int p = 0; p < 4; ++p) {
        frmSpeakBox &box = *boxes[std::size_t(p)];
        const QRect r = OnScreen(&box);
        // (On the small layout the right bubble's tip ends a pixel or two
        // past the screen's edge, as the design's places put it.)
        Check(QRect(QPoint(), run.size).contains(box.labPhrase->geometry().translated(r.topLeft())),
              QStringLiteral("bubble %1's phrase lies on the screen at %2,%3").arg(p).arg(r.x()).arg(r.y()));
        // Its body is the bubble's light fill, the corner is the table.
        const QPoint body = r.topLeft() + box.labPhrase->geometry().topLeft() + QPoint(2, 2);
        Check(qGray(shot.pixel(body)) > 200, QStringLiteral("bubble %1 is light inside").arg(p));
        Check(ChannelDistance(shot.pixel(r.topLeft()), qRgb(255, 250, 228)) > 40,
              QStringLiteral("bubble %1 is cut to its shape at its corner").arg(p));
        const QRect label = box.labPhrase->geometry().translated(r.topLeft());
        const int dark = DarkPixels(shot, label);
        Check(dark > 60, QStringLiteral("bubble %1 shows its phrase (%2 dark pixels)").arg(p).arg(dark));
    }

    const QRect list = OnScreen(w.List2);
    Check(ChannelDistance(shot.pixel(list.topLeft() + QPoint(list.width() * 7 / 8, 3)), qRgb(192, 255, 255)) <= 12,
          QStringLiteral("the phrase list has its light background"));
    const int written = DarkPixels(shot, QRect(list.topLeft(), QSize(list.width(), 40)));
    Check(written > 100, QStringLiteral("the phrase list shows its lines (%1 dark pixels)").arg(written));

    // The list ends with a whole line: none shows cut by its foot.
    const QRect view = w.List2->viewport()->rect();
    QStringList cut;
    for (int r = 0; r < w.List2->count(); ++r)
        if (const QRect line = w.List2->visualItemRect(w.List2->item(r)); line.intersects(view) && !view.contains(line))
            cut << QStringLiteral("%1 at %2 in %3").arg(w.List2->item(r)->text(), ScreenCheck::Describe(line),
                                                      ScreenCheck::Describe(view));
    Check(cut.isEmpty(), QStringLiteral("no phrase shows cut at the list's foot [%1]").arg(cut.join(QStringLiteral("; "))));
    // Its phrases and its title (on the strip above the list, drawn with
    // the window's picture) stand ten pixels tall or more on the screen.
    QStringList inked;
    bool tall = true;
    for (int r = 0; r < w.List2->count(); ++r)
        if (view.contains(w.List2->visualItemRect(w.List2->item(r)))) {
            const ScreenCheck::LineInk ink = ScreenCheck::ListLineInk(shot, w.List2, r);
            tall = tall && ink.pixels >= TextFit::kReadablePixels;
            inked << ink.said;
        }
    const QRect window = OnScreen(&w);
    const QRect strip(window.left() + 4, window.top() + 3, OnScreen(w.List2).left() - window.left() + w.List2->width() / 2,
                      OnScreen(w.List2).top() - window.top() - 3);
    const int title = ScreenCheck::InkRows(shot, strip, ScreenCheck::InkOver(qRgb(255, 236, 170), shot.pixel(strip.topRight())));
    tall = tall && title >= TextFit::kReadablePixels;
    inked << QStringLiteral("\"常用语 · 双击发送\" %1 px").arg(title);
    Check(tall, QStringLiteral("the phrase window's text stands ten pixels tall or more [%1]").arg(inked.join(QStringLiteral("; "))));

    // The phrase buttons' captions on the strip, and again once the pointer
    // has passed over them and they show their lit pictures, stand ten
    // pixels tall or more; a button that shows no ink at all has lost them.
    const std::pair<PictureImage *, QString> words[] = {{f.imgword1, QStringLiteral("常用语一")},
                                                        {f.imgword2, QStringLiteral("常用语二")}};
    const auto checkCaptions = [&](const QImage &s, const QString &state) {
        QStringList said;
        bool read = true;
        for (const auto &[word, caption] : words) {
            const ScreenCheck::LineInk ink = ScreenCheck::TextInk(s, OnScreen(word), word->font(), caption);
            read = read && ink.pixels >= TextFit::kReadablePixels;
            said << (ink.pixels < 0 ? QStringLiteral("\"%1\" no ink").arg(caption) : ink.said);
        }
        Check(read, QStringLiteral("the phrase buttons' captions %1 stand ten pixels tall or more [%2]")
                        .arg(state, said.join(QStringLiteral("; "))));
    };
    checkCaptions(shot, QStringLiteral("on the strip"));
    for (const auto &[word, caption] : words)
        SendMove(word);
    Check(WaitFor([&] { return c.window.word1Loaded && c.window.word2Loaded; }),
          QStringLiteral("the pointer over the phrase buttons lights them"));
    const QImage lit = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("phrases-lit")), [&](const QImage &s) {
        return ScreenCheck::ShownAsDrawn(s, f.imgword1) > 0.9 && ScreenCheck::ShownAsDrawn(s, f.imgword2) > 0.9;
    });
    checkCaptions(lit, QStringLiteral("lit"));

    // The bubbles fade out and go; the phrase window closes.
    for (frmSpeakBox *box : boxes)
        while (box->isVisible())
            box->tmrFadeIn_Timer();
    SendClick(f.imgword2);
    Check(WaitFor([&] { return !w.isVisible(); }), QStringLiteral("the phrase button closes the phrase window"));

    // The own turn: the hand dealt, the wild tile shown, 胡 offered with
    // the clock running (then held still, so that its digits stay). The
    // deal's waits take the clock's time.
    t.clock.stepPerRead = 0.01;
    constexpr int kOwn = 1;
    SeatTable(t, 0, "player1");
    RawFrame settled;
    settled.Cmd(CMD_CONTINUE).Set(6, {kOwn}).Set(15, {2});
    Dispatch(t, settled);
    Dispatch(t, HandStartFrame(kOwn, 3, 4));
    DealHand(t, {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45}, kOwn, kOwn, 0x87,
             0x86);
    Dispatch(t, OfferFrame(kOwn, OP_HU | OP_PASS));
    t.clock.stepPerRead = 0;
    std::vector<std::pair<QString, const QWidget *>> controls{
        {QStringLiteral("the clock"), f.Time_Img}, {QStringLiteral("its digits"), f.Number},
        {QStringLiteral("the 赖子 plaque"), f.LaiZi}, {QStringLiteral("the wild tile"), f.LZ_Image}};
    for (std::size_t i = 0; i < f.Operation.size(); ++i)
        if (f.Operation[i]->isVisible())
            controls.emplace_back(QStringLiteral("claim button %1").arg(i), f.Operation[i]);
    const SeatRecord &own = c.table.custom[0];
    for (int k = own.HandStart; k < own.HandStart + own.HandCount; ++k)
        controls.emplace_back(QStringLiteral("own tile %1").arg(k), f.MJ_Image[std::size_t(own.Slot[std::size_t(k)].ImgIndex)]);
    Check(std::all_of(controls.begin(), controls.end(), [](const auto &k) { return k.second->isVisible(); }) &&
              controls.size() >= 4 + 2 + 14,
          QStringLiteral("the clock, the plaque, 胡 and 过 and the own hand show (%1 controls)").arg(controls.size()));
    Settle();
    const QImage turn = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("phrases-turn")), [&](const QImage &s) {
        return std::all_of(controls.begin(), controls.end(), [&](const auto &k) {
            return ScreenCheck::ShownAsDrawn(s, const_cast<QWidget *>(k.second)) > 0.9;
        });
    });
    // The longest phrases of the two lists.
    QStringList longest;
    for (int list = 1; list <= 2; ++list)
        for (int item = 1; item <= 10; ++item)
            longest << Forms::QuickPhrase(c, list, item);
    std::stable_sort(longest.begin(), longest.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (int p = 0; p < 4; ++p) {
        Mod_SpeakBox::ShowPhraseBubble(c, p, longest.value(p));
        frmSpeakBox *box = boxes[std::size_t(p)];
        box->tmrFadeIn->stop();
        for (int i = 0; i < 30; ++i)
            box->tmrFadeIn_Timer();
    }
    Settle(800);
    const QImage spoken = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("phrases-turn-bubbles")),
                                                             [&](const QImage &s) {
                                                                 return std::all_of(boxes.begin(), boxes.end(), [&](frmSpeakBox *b) {
                                                                     return DarkPixels(s, b->labPhrase->geometry().translated(
                                                                                              OnScreen(b).topLeft())) > 60;
                                                                 });
                                                             });
    {
        // On the screen: each control as it was before the bubbles came.
        QStringList covered;
        for (const auto &[name, control] : controls) {
            const QRect at = OnScreen(control);
            const double same = ScreenCheck::Match(spoken, at, turn.copy(at));
            if (same < 0.99)
                covered << QStringLiteral("%1 at %2 (%3% as it was)").arg(name, ScreenCheck::Describe(at)).arg(same * 100, 0, 'f', 1);
        }
        Check(covered.isEmpty(), QStringLiteral("the bubbles cover none of the player's controls [%1]")
                                     .arg(covered.join(QStringLiteral("; "))));
        // By place: the kong choices' whole column too, on show or not.
        QRectF column;
        for (std::size_t i = 0; i < f.Gang.size(); ++i)
            column |= Operate::KongChoicePlace(c, i);
        const QWidget *area = f.Gang[0]->parentWidget();
        const QRect columnPx = DesignGeometry::ToPixels(column, DesignGeometry::Unit(area));
        std::vector<std::pair<QString, QRect>> places{
            {QStringLiteral("the kong choices"), QRect(area->mapToGlobal(columnPx.topLeft()), columnPx.size())}};
        for (const auto &[name, control] : controls)
            places.emplace_back(name, OnScreen(control));
        QStringList over;
        for (int p = 0; p < 4; ++p) {
            const QRect bubble = boxes[std::size_t(p)]->frameGeometry();
            for (const auto &[name, at] : places)
                if (bubble.intersects(at))
                    over << QStringLiteral("bubble %1 at %2 over %3 at %4")
                                .arg(p)
                                .arg(ScreenCheck::Describe(bubble), name, ScreenCheck::Describe(at));
        }
        Check(over.isEmpty(), QStringLiteral("no bubble lies over the player's controls [%1]").arg(over.join(QStringLiteral("; "))));
    }

    std::printf("%s\n", ScreenCheck::Failures() ? "FAILED" : "PASSED");
    return ScreenCheck::Failures() ? 1 : 0;
}
