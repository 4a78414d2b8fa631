// The table window's own pictures come built into the program: every one
// the window names is there, at its drawn size, on both layouts; a picture
// is decoded once while something shows it and its pixels go with the last
// holder (a hidden window holds none).
#include "window_fixture.h"
#include "window/window_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QImage>
#include <QRect>
#include <QLabel>
#include <QPalette>
#include <QVariant>

namespace {

TEST(WindowArt, EveryPictureTheWindowNamesIsBuiltIn)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        auto t = StartedOn(screen);
        MainForm &f = *t->c().form;
        int named = 0;
        for (QWidget *w : f.findChildren<QWidget *>()) {
            const QString key = w->property("artKey").toString();
            if (key.isEmpty())
                continue;
            ++named;
            const QPixmap picture = WindowArt::Picture(key);
            EXPECT_FALSE(picture.isNull()) << qPrintable(key);
            if (auto *label = qobject_cast<QLabel *>(w)) {
                if (!label->hasScaledContents()) {
                    EXPECT_EQ(label->size(), picture.size()) << qPrintable(key);
                }
                EXPECT_FALSE(label->pixmap().isNull()) << qPrintable(key);
            }
        }
        EXPECT_GT(named, 30) << screen.width();
    }
}

TEST(WindowArt, PicturesKeepTheirDrawnSizesAndAnUnknownNameHasNone)
{
    const struct {
        const char *key;
        QSize size;
    } cases[] = {{"table", {1024, 768}}, {"plain", {1024, 768}}, {"skin", {46, 220}},
                 {"score_board", {640, 480}}, {"pointer", {32, 32}}, {"exit_prompt", {320, 150}}};
    for (const auto &c : cases)
        EXPECT_EQ(WindowArt::Picture(QString::fromLatin1(c.key)).size(), c.size) << c.key;
    EXPECT_TRUE(WindowArt::Picture(QStringLiteral("no_such_picture")).isNull());
    // The transparent corners of a plaque stay transparent; the table's
    // cloth stays opaque.
    EXPECT_TRUE(WindowArt::Picture(QStringLiteral("bank")).hasAlphaChannel());
    EXPECT_FALSE(WindowArt::Picture(QStringLiteral("table")).hasAlphaChannel());
}

} // namespace

namespace {

qint64 ShownBackground(const QWidget &w)
{
    return w.palette().brush(QPalette::Window).texture().cacheKey();
}

TEST(WindowArt, APictureIsSharedWhileHeldAndLetGoAfter)
{
    for (const char *key : {"table", "score_board", "kuang"}) {
        const QString k = QString::fromLatin1(key);
        qint64 first = 0;
        {
            const QPixmap held = WindowArt::Picture(k);
            ASSERT_FALSE(held.isNull()) << key;
            first = held.cacheKey();
            EXPECT_EQ(WindowArt::Picture(k).cacheKey(), first) << key << ": decoded twice while held";
            EXPECT_EQ(WindowArt::Size(k), held.size()) << key;
        }
        // Nothing holds it any more: the next reader gets it read anew, so
        // its pixels were not kept.
        const QPixmap again = WindowArt::Picture(k);
        EXPECT_NE(again.cacheKey(), first) << key;
        EXPECT_EQ(again.size(), WindowArt::Size(k)) << key;
    }
    EXPECT_TRUE(WindowArt::Size(QStringLiteral("no_such_picture")).isEmpty());
}

TEST(WindowArt, AWindowHoldsItsBackgroundOnlyWhileShown)
{
    const struct {
        const char *key;
        QSize stretchedTo;
    } cases[] = {{"score_board", {}}, {"horse_notice", {300, 200}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        const QSize drawn = c.stretchedTo.isValid() ? c.stretchedTo : WindowArt::Size(key);
        QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window.resize(drawn);
        WindowArt::ShowAsBackground(&window, key, c.stretchedTo);
        EXPECT_EQ(window.property("artKey").toString(), key);
        EXPECT_TRUE(window.autoFillBackground());
        EXPECT_TRUE(window.palette().brush(QPalette::Window).texture().isNull()) << "decoded while hidden";

        for (int round = 0; round < 2; ++round) {
            window.show();
            const QPixmap shown = window.palette().brush(QPalette::Window).texture();
            ASSERT_FALSE(shown.isNull()) << round;
            EXPECT_EQ(shown.size(), drawn) << round;
            // What the window shows is the picture, pixel for pixel.
            QImage expected = WindowArt::Picture(key).toImage();
            if (c.stretchedTo.isValid())
                expected = expected.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_RGB32),
                      expected.convertToFormat(QImage::Format_RGB32))
                << round;
            window.hide();
            EXPECT_TRUE(window.palette().brush(QPalette::Window).texture().isNull()) << round;
        }
    }
}

TEST(WindowArt, AWindowShownHoldsItsBackgroundAtOnceAndAChangedBackgroundStays)
{
    QWidget shown(nullptr, Qt::Window | Qt::FramelessWindowHint);
    shown.resize(320, 150);
    shown.show();
    WindowArt::ShowAsBackground(&shown, QStringLiteral("exit_prompt"));
    EXPECT_EQ(ShownBackground(shown), WindowArt::Picture(QStringLiteral("exit_prompt")).cacheKey());

    // A window that takes another background of its own (and names none)
    // keeps it across hiding and showing.
    QPalette plain = shown.palette();
    plain.setBrush(QPalette::Window, QColor(14, 66, 38));
    shown.setPalette(plain);
    shown.setProperty("artKey", QVariant());
    shown.hide();
    shown.show();
    EXPECT_TRUE(shown.palette().brush(QPalette::Window).texture().isNull());
    EXPECT_EQ(shown.palette().color(QPalette::Window), QColor(14, 66, 38));

    // A second picture replaces the first, shown or hidden.
    WindowArt::ShowAsBackground(&shown, QStringLiteral("player_card"));
    EXPECT_EQ(ShownBackground(shown), WindowArt::Picture(QStringLiteral("player_card")).cacheKey());
    shown.hide();
    WindowArt::ShowAsBackground(&shown, QStringLiteral("exit_prompt"));
    shown.show();
    EXPECT_EQ(ShownBackground(shown), WindowArt::Picture(QStringLiteral("exit_prompt")).cacheKey());
}

// The table's rules are written in the middle of the cloth before the
// deal. What lies under them must be plain cloth: a drawn mark there (a
// wind letter, a ring) shows through and around the words, and a wind
// letter fixed on the cloth says nothing of the own seat's wind that the
// compass shows.
TEST(WindowArt, TheClothUnderTheTableRulesIsPlain)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        MainForm &f = *t->c().form;
        const QImage cloth = f.Pic1->Picture().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(cloth.isNull());
        for (const QWidget *rule : f.lbfont) {
            const QRect r = rule->geometry() & cloth.rect();
            ASSERT_FALSE(r.isEmpty()) << qPrintable(rule->toolTip());
            // The weave changes a channel by a few levels from one pixel
            // to the next; a stroke drawn on it by tens.
            int steepest = 0;
            QPoint at;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left() + 1; x <= r.right(); ++x) {
                    const QRgb a = cloth.pixel(x - 1, y), b = cloth.pixel(x, y);
                    const int step = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                               std::abs(qBlue(a) - qBlue(b))});
                    if (step > steepest) {
                        steepest = step;
                        at = QPoint(x, y);
                    }
                }
            }
            EXPECT_LE(steepest, 12) << qPrintable(rule->toolTip()) << " has a mark under it at " << at.x() << ","
                                    << at.y();
        }
    }
}

} // namespace
