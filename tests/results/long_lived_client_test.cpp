// The client that serves a whole fuzzing run goes back to its start before
// every input: what one input left behind must not reach the next.
#include "results/hand_history.h"
#include "window/main_form.h"

#include "test_client.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <thread>

// Qt calls the hooks in this table as every QObject is made and destroyed;
// they see objects that no walk from the table window would reach.
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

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

// Every QObject the client's thread made that is alive, whoever its parent
// (or none), counted by class. Objects made on other threads are Qt's own:
// a thread pool's worker brings its event dispatcher and takes it away when
// it has been idle long enough, as the machine's speed has it, not as the
// inputs do. They are left untouched: another thread may be destroying one.
class LiveObjects {
public:
    LiveObjects()
    {
        const std::lock_guard lock(Mutex());
        Live().clear();
        Counted() = std::this_thread::get_id();
        qtHookData[kAdd] = reinterpret_cast<quintptr>(&Add);
        qtHookData[kRemove] = reinterpret_cast<quintptr>(&Remove);
    }
    ~LiveObjects()
    {
        qtHookData[kAdd] = 0;
        qtHookData[kRemove] = 0;
    }
    static std::map<std::string, int> ByClass()
    {
        const std::lock_guard lock(Mutex());
        std::map<std::string, int> counts;
        for (const auto &[o, madeOnCountedThread] : Live())
            if (madeOnCountedThread)
                ++counts[o->metaObject()->className()];
        return counts;
    }

private:
    static constexpr int kAdd = 3, kRemove = 4;  // QHooks::AddQObject, QHooks::RemoveQObject
    static std::map<QObject *, bool> &Live()
    {
        static std::map<QObject *, bool> live;
        return live;
    }
    static std::thread::id &Counted()
    {
        static std::thread::id counted;
        return counted;
    }
    // Qt's own threads make objects too.
    static std::mutex &Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static void Add(QObject *o)
    {
        const std::lock_guard lock(Mutex());
        Live()[o] = std::this_thread::get_id() == Counted();
    }
    static void Remove(QObject *o)
    {
        const std::lock_guard lock(Mutex());
        Live().erase(o);
    }
};

// The inputs of the server-stream target as that target plays them: the
// second byte picks the arrival size, the rest is the stream.
void Play(TestClient &t, const QByteArray &input)
{
    if (input.size() < 2)
        return;
    const auto *data = reinterpret_cast<const std::uint8_t *>(input.constData());
    t.PlayStream(std::span<const std::uint8_t>(data + 2, std::size_t(input.size()) - 2), 1 + data[1] * 3u);
}

// Whole hands, a resumed hand, a player leaving: the windows, pop-ups,
// timers and sprites they make must all go with the reset, wherever they
// were parented, or a run of a million inputs keeps every one of them.
TEST(LongLivedClient, InputsPlayedOverAndOverLeaveNoObjectBehind)
{
    const QDir seeds(QStringLiteral(MJ_SERVER_STREAM_SEEDS));
    const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 3);
    std::vector<QByteArray> inputs;
    for (const QString &name : names)
        inputs.push_back(Read(seeds.filePath(name)));

    LiveObjects live;
    TestClient t;
    t.MarkStart();
    std::vector<std::map<std::string, int>> afterPass;
    for (int pass = 0; pass < 3; ++pass) {
        for (const QByteArray &input : inputs) {
            t.ResetToStart();
            t.app.ends = 0;
            t.clock.stepPerRead = 0.05;
            Play(t, input);
        }
        t.ResetToStart();
        afterPass.push_back(LiveObjects::ByClass());
    }
    // The first pass may make what the client keeps once made (the
    // pictures, the pop-ups made ahead); the passes after it add nothing.
    EXPECT_EQ(afterPass[1], afterPass[0]);
    EXPECT_EQ(afterPass[2], afterPass[1]);
}

} // namespace
