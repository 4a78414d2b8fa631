// The client that serves a whole fuzzing run goes back to its start before
// every input: what one input left behind must not reach the next.
#include "results/hand_history.h"
#include "window/main_form.h"

#include "test_client.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void Write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

TEST(LongLivedClient, TheProgramFolderAndTheRecordsComeBackAsTheyWereAtTheStart)
{
    TestClient t;
    const QDir dir(t.app.folder.path());
    Write(dir.filePath("settings.ini"), "[a]\nb=1\n");
    Write(dir.filePath("photo/1.jpg"), "jpeg");
    t.c().form->show();
    t.MarkStart();

    for (int run = 0; run < 2; ++run) {
        // What a run may do to the folder: a hand's history saved, a file
        // changed, one removed, a folder of its own made.
        Operate::SaveHandHistory(t.c(), 1 + run);
        ASSERT_TRUE(QFileInfo::exists(dir.filePath("info.qv")));
        Write(dir.filePath("settings.ini"), "[a]\nb=2\n");
        QFile::remove(dir.filePath("photo/1.jpg"));
        Write(dir.filePath("cache/x/y.bin"), "y");
        t.app.MessageBox(QStringLiteral("text"), QStringLiteral("title"));
        t.hall.Post(t.c().link.hallTitle, 1);

        t.ResetToStart();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("info.qv"))) << "run " << run;
        EXPECT_EQ(Read(dir.filePath("settings.ini")), "[a]\nb=1\n") << "run " << run;
        EXPECT_EQ(Read(dir.filePath("photo/1.jpg")), "jpeg") << "run " << run;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("cache"))) << "run " << run;
        EXPECT_TRUE(t.c().form->updatesEnabled()) << "the window repaints again after the reset";
        EXPECT_TRUE(t.app.boxes.empty() && t.hall.posted.empty()) << "the services forget what they recorded";
    }
}

} // namespace
