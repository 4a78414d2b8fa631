// The table window's own pictures come built into the program: every one
// the window names is there, at its drawn size, on both layouts.
#include "window_fixture.h"
#include "window/window_art.h"

#include <gtest/gtest.h>

#include <QLabel>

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
