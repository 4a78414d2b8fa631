// The speech bubbles: the window's shape from its picture, its places by
// screen position on both layouts, the fade step by step (the timer's
// ticks driven by hand), a bubble found by its caption and tag, and what
// minimising and restoring the table do to it.
#include "../table/hand_fixture.h"
#include "table/claims.h"
#include "table/resource_pictures.h"
#include "table/tile_places.h"
#include "window/colour_value.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/speak_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

const QSize kSmallLayout{800, 600};

const QColor kKey(255, 0, 255);

std::unique_ptr<TestClient> AtTable(QSize screen = kLargeScreen)
{
    auto t = PlayingClient(0, 1, screen);
    Client &c = t->c();
    c.form->SetWindowTw({1200, 900, c.form->WindowTw().width(), c.form->WindowTw().height()});
    c.form->show();
    return t;
}

frmSpeakBox &Shown(Client &c, int position, const QString &phrase = QStringLiteral("快一点出牌吧"))
{
    Mod_SpeakBox::ShowPhraseBubble(c, position, phrase);
    frmSpeakBox *box = Mod_SpeakBox::FindSpeakBox(c, position);
    EXPECT_NE(box, nullptr);
    return *box;
}

void Ticks(frmSpeakBox &box, int n)
{
    for (int i = 0; i < n; ++i)
        box.tmrFadeIn_Timer();
}

} // namespace

TEST(SpeakBox, TheRegionIsEveryPixelNotOfTheKeyColourButTheLastColumn)
{
    // A small picture: '#' bubble pixels, '.' the key colour.
    const char *rows[] = {
        "..##..",
        ".#####",
        "######",
        "..#.#.",
    };
    QImage img(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            img.setPixel(x, y, rows[y][x] == '#' ? qRgb(250, 240, 200) : kKey.rgb());
    const QRegion region = Mod_SpeakBox::ShapeRegion(img, kKey.rgb());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(region.contains(QPoint(x, y)), rows[y][x] == '#' && x < 5) << x << "," << y;
}

TEST(SpeakBox, EachPositionIsShapedFromItsOwnPictureOnce)
{
    auto t = AtTable();
    Client &c = t->c();
    const QSize sizes[] = {{174, 92}, {198, 92}, {208, 104}, {208, 104}};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        auto *box = new frmSpeakBox(c, c.form.get());
        std::int32_t key = 0;
        ASSERT_TRUE(Mod_SpeakBox::MakeShapedForm(c, box, p, key));
        EXPECT_EQ(key, Colours::ToColourValue(kKey)) << "the key colour read from the corner";
        EXPECT_EQ(box->size(), sizes[p]);
        EXPECT_EQ(box->property("Tag").toString(), QStringLiteral("speak%1").arg(p));
        const QRegion mask = box->mask();
        EXPECT_FALSE(mask.contains(QPoint(0, 0)));
        EXPECT_FALSE(mask.contains(QPoint(box->width() - 1, box->height() / 2)));
        // The bubble's body holds the phrase's label.
        EXPECT_TRUE(mask.contains(QPoint(box->width() / 2, box->height() / 2)));
        EXPECT_GT(mask.boundingRect().width(), box->width() / 2);

        auto *second = new frmSpeakBox(c, c.form.get());
        std::int32_t again = 0;
        EXPECT_FALSE(Mod_SpeakBox::MakeShapedForm(c, second, p, again));
        EXPECT_TRUE(second->property("Tag").isNull());
        delete second;
    }
}

TEST(SpeakBox, OneWindowPerPositionFoundByCaptionAndTag)
{
    auto t = AtTable();
    Client &c = t->c();
    Mod_SpeakBox::CreateSpeakBox(c, 2);
    Mod_SpeakBox::CreateSpeakBox(c, 2);
    Shown(c, 2);
    Mod_SpeakBox::CreateSpeakBox(c, 7);  // no such position: nothing
    int bubbles = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QStringLiteral("speakbox")) {
            ++bubbles;
            EXPECT_EQ(w->property("Tag").toString(), QStringLiteral("speak2"));
            EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        }
    EXPECT_EQ(bubbles, 1);
    EXPECT_EQ(Mod_SpeakBox::FindSpeakBox(c, 1), nullptr);
}

TEST(SpeakBox, PlacesByPositionOnBothLayouts)
{
    struct Design {
        double left, top, labelLeft, labelTop;
        bool fromAbove;
    };
    const Design design[] = {
        {1500, 8550, 260, 180, false}, {1050, 3000, 570, 350, false},
        {6150, 1050, 450, 620, true},  {11400, 3000, 270, 470, true}};
    for (QSize screen : {kLargeScreen, kSmallLayout}) {
        auto t = AtTable(screen);
        Client &c = t->c();
        const double sx = c.window.sx, sy = c.window.sy;
        const QPointF table = c.form->WindowTw().topLeft();
        for (int p = 0; p < 4; ++p) {
            SCOPED_TRACE(QStringLiteral("%1 position %2").arg(screen.width()).arg(p).toStdString());
            const Design &d = design[p];
            Mod_SpeakBox::CreateSpeakBox(c, p);
            frmSpeakBox &box = *Mod_SpeakBox::FindSpeakBox(c, p);
            QPointF at = table + QPointF(d.left * sx, d.top * sy);
            // The own bubble ends above the own hand (its tiles' top 564, a
            // chosen tile 10 higher, a gap of 4): at its design place it lay
            // over the first tiles.
            if (p == 0)
                at.setY(std::min(at.y(), table.y() + (564 * sy - 10 - 4 * sy) * 15 - box.height() * 15));
            // The right one ends left of the clock under the wild-tile plaque
            // (the clock's left 922; on the small table the plaque's and the
            // clock's 726, inside the table's edge), a gap of 4 between: at
            // its design place it lay over both.
            const double clockLeft = sx == 1.0 ? 922 : 726;
            if (p == 3)
                at.setX(std::min(at.x(), table.x() + (clockLeft - 4 * sx) * 15 - box.width() * 15));
            const QPoint shown = (at / 15).toPoint();
            // Made hidden, off the screen on the side it comes from.
            const QPoint start = d.fromAbove ? QPoint(shown.x(), -box.height()) : QPoint(-box.width(), shown.y());
            EXPECT_EQ(box.pos(), start);
            EXPECT_FALSE(box.isVisible()) << "a window manager would keep it on the screen";
            EXPECT_EQ(box.labPhrase->text(), QStringLiteral("  "));
            EXPECT_EQ(box.labPhrase->pos(),
                      QPointF(d.labelLeft * sx / 15, d.labelTop * sy / 15).toPoint());
            EXPECT_TRUE(QRect(QPoint(), box.size()).contains(box.labPhrase->geometry()));

            Shown(c, p, QStringLiteral("好牌"));
            EXPECT_EQ(box.pos(), shown);
            EXPECT_TRUE(box.isVisible());
            EXPECT_EQ(box.labPhrase->text(), QStringLiteral("好牌"));
            // Faded out, it leaves the way it came, twice its size away.
            Ticks(box, 329);
            const QPoint away = d.fromAbove ? QPoint(shown.x(), -2 * box.height()) : QPoint(-2 * box.width(), shown.y());
            EXPECT_EQ(box.pos(), away);
            EXPECT_FALSE(box.isVisible()) << "and hides";
        }
    }
}

TEST(SpeakBox, FadesInHoldsFadesOutAndMovesAway)
{
    auto t = AtTable();
    Client &c = t->c();
    frmSpeakBox &box = Shown(c, 1);
    EXPECT_TRUE(box.tmrFadeIn->isActive());
    EXPECT_EQ(box.Alpha(), -1) << "showing sets no opacity; the first tick does";

    // The opacity after each tick, for (210, 8, 4, 2000): up by 8 to 208 on
    // tick 26, held until the counter passes 2210 (tick 277), down by 4.
    struct Step {
        int tick, alpha;
    };
    const Step steps[] = {{1, 8}, {2, 16}, {25, 200}, {26, 208}, {27, 208}, {276, 208},
                          {277, 206}, {278, 202}, {327, 6}, {328, 2}};
    int done = 0;
    for (const Step &s : steps) {
        Ticks(box, s.tick - done);
        done = s.tick;
        EXPECT_EQ(box.Alpha(), s.alpha) << "tick " << s.tick;
        EXPECT_TRUE(box.tmrFadeIn->isActive()) << "tick " << s.tick;
        EXPECT_EQ(box.labPhrase->text(), QStringLiteral("快一点出牌吧"));
        EXPECT_NEAR(box.windowOpacity(), s.alpha / 255.0, 0.01);
    }
    const QPoint before = box.pos();
    Ticks(box, 1);  // 329: the opacity would go below 0 and stays at 2
    EXPECT_EQ(box.Alpha(), 2);
    EXPECT_FALSE(box.tmrFadeIn->isActive());
    EXPECT_TRUE(box.labPhrase->text().isEmpty());
    EXPECT_EQ(box.pos(), QPoint(-2 * box.width(), before.y()));
    EXPECT_FALSE(box.isVisible());
}

TEST(SpeakBox, ANewPhraseRestartsTheFadeAndSeatsFadeApart)
{
    auto t = AtTable();
    Client &c = t->c();
    frmSpeakBox &left = Shown(c, 1);
    Ticks(left, 100);  // holding
    frmSpeakBox &top = Shown(c, 2, QStringLiteral("好牌"));
    Ticks(top, 3);
    EXPECT_EQ(top.Alpha(), 24);
    EXPECT_EQ(left.Alpha(), 208);

    frmSpeakBox &again = Shown(c, 1, QStringLiteral("再来一局吧"));
    EXPECT_EQ(&again, &left);
    EXPECT_EQ(left.labPhrase->text(), QStringLiteral("再来一局吧")) << "the new text at once";
    Ticks(left, 1);
    EXPECT_EQ(left.Alpha(), 8) << "the fade starts again from the beginning";
    Ticks(left, 276);
    EXPECT_EQ(left.Alpha(), 206) << "and holds the full time again";
    EXPECT_EQ(top.Alpha(), 24);
}

TEST(SpeakBox, MinimisingHidesTheBubblesRestoringSetsThemWaiting)
{
    auto t = AtTable();
    Client &c = t->c();
    c.link.handNumber = 2;
    frmSpeakBox &box = Shown(c, 3);
    Ticks(box, 10);
    ASSERT_TRUE(box.isVisible());
    c.form->showMinimized();
    EXPECT_FALSE(box.isVisible());
    c.form->showNormal();
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(box.tmrFadeIn->isActive());
    EXPECT_EQ(box.Alpha(), 0);
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    // The next phrase brings it back.
    Shown(c, 3, QStringLiteral("谢谢大家"));
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(box.tmrFadeIn->isActive());
}

TEST(SpeakBox, TheTableWindowsEndTakesTheBubblesAndPhrasesAlong)
{
    auto t = AtTable();
    Client &c = t->c();
    Shown(c, 0);
    Shown(c, 3);
    Mod_SpeakBox::UnloadSpeakBoxes(c);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_NE(w->windowTitle(), QStringLiteral("speakbox"));
}

// A bubble keeps off what the player acts on in his own turn, at every seat
// on both layouts, with the longest phrases: the clock and its digits, the
// wild-tile plaque, the claim buttons, the kong choices' whole column, the
// 出争 answers and the own hand with a chosen tile raised. (The right one
// lay over the clock and the plaque.)
TEST(SpeakBox, KeepsOffThePlayersControls)
{
    const QString longest[] = {QStringLiteral("大家好，一起来打牌吧"), QStringLiteral("网络有点卡，请稍等"),
                               QStringLiteral("不急不急，想好再出"), QStringLiteral("再来一局吧")};
    for (QSize screen : {kLargeScreen, kSmallLayout}) {
        auto t = AtTable(screen);
        Client &c = t->c();
        MainForm &f = *c.form;
        DealHand(*t, {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45}, 1, 1, 0x87,
                 0x86);
        const auto onScreen = [](const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
        std::vector<std::pair<QString, QRect>> controls{{QStringLiteral("the clock"), onScreen(f.Time_Img)},
                                                        {QStringLiteral("its digits"), onScreen(f.Number)},
                                                        {QStringLiteral("the wild-tile plaque"), onScreen(f.LaiZi)}};
        for (std::size_t i = 0; i < f.Operation.size(); ++i)
            controls.emplace_back(QStringLiteral("claim button %1").arg(i), onScreen(f.Operation[i]));
        for (std::size_t i = 0; i < f.imgChuZheng.size(); ++i)
            controls.emplace_back(QStringLiteral("出争 answer %1").arg(i), onScreen(f.imgChuZheng[i]));
        QRectF column;
        for (std::size_t i = 0; i < f.Gang.size(); ++i)
            column |= Operate::KongChoicePlace(c, i);
        const QWidget *area = f.Gang[0]->parentWidget();
        const QRect columnPx = DesignGeometry::ToPixels(column, DesignGeometry::Unit(area));
        controls.emplace_back(QStringLiteral("the kong choices"), QRect(area->mapToGlobal(columnPx.topLeft()), columnPx.size()));
        QRect hand;
        const SeatRecord &own = c.table.custom[0];
        for (int k = own.HandStart; k < own.HandStart + own.HandCount; ++k)
            hand |= onScreen(f.MJ_Image[std::size_t(own.Slot[std::size_t(k)].ImgIndex)]);
        ASSERT_FALSE(hand.isEmpty());
        controls.emplace_back(QStringLiteral("the own hand"), hand.adjusted(0, -TilePlaces::kOwnTileRaise, 0, 0));
        for (int p = 0; p < 4; ++p)
            for (const QString &phrase : longest) {
                SCOPED_TRACE(QStringLiteral("%1 position %2 %3").arg(screen.width()).arg(p).arg(phrase).toStdString());
                frmSpeakBox &box = Shown(c, p, phrase);
                ASSERT_TRUE(box.isVisible());
                const QRect at(box.pos(), box.size());
                for (const auto &[name, r] : controls)
                    EXPECT_FALSE(at.intersects(r)) << "the bubble at " << at.x() << "," << at.y() << " " << at.width()
                                                   << "x" << at.height() << " lies over " << name.toStdString() << " at "
                                                   << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            }
    }
}
