#include "test_client.h"

#include "link/frame_io.h"
#include "table/resets.h"
#include "window/main_form.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <algorithm>

TestClient::TestClient() : client(std::make_unique<Client>(Client::Services{&clock, &app, &hall, &sound}))
{
    // The caption the hall's window has unless the hall names its own.
    client->link.hallTitle = QStringLiteral("Tolvane");
}

void TestClient::Tick(int n)
{
    for (int i = 0; i < n; ++i) {
        client->form->TimerBong_Timer();
        client->form->TimerBong->stop();
    }
}

void TestClient::PlayStream(std::span<const std::uint8_t> stream, std::size_t chunk)
{
    while (!stream.empty() && !app.Ended()) {
        const std::size_t n = std::min(chunk, stream.size());
        General::StoreArrival(*client, stream.first(n));
        stream = stream.subspan(n);
        Tick(3);
    }
    for (int i = 0; i < 300 && !app.Ended() && client->link.recvRing.Unread() >= 272; ++i)
        Tick();
}

namespace {

// The table window, everything under it, and the other top-level windows.
QList<QObject *> ClientObjects(MainForm &form)
{
    QList<QObject *> all{&form};
    all += form.findChildren<QObject *>();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &form && !all.contains(w)) {
            all.push_back(w);
            all += w->findChildren<QObject *>();
        }
    return all;
}

// Every file under `dir`, by its path relative to `dir`.
std::map<QString, QString> FilesUnder(const QDir &dir)
{
    std::map<QString, QString> files;
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.emplace(dir.relativeFilePath(path), path);
    }
    return files;
}

QByteArray Content(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestClient::MarkStart()
{
    startObjects_.clear();
    for (QObject *o : ClientObjects(*client->form))
        startObjects_.emplace_back(o);
    startFiles_.clear();
    const QDir dir(app.folder.path());
    for (const auto &[name, path] : FilesUnder(dir))
        startFiles_.emplace(name, Content(path));
    startDirs_ = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

void TestClient::RestoreProgramFolder()
{
    const QDir dir(app.folder.path());
    for (const auto &[name, path] : FilesUnder(dir))
        if (!startFiles_.contains(name))
            QFile::remove(path);
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (!startDirs_.contains(sub))
            QDir(dir.filePath(sub)).removeRecursively();
    for (const auto &[name, content] : startFiles_) {
        const QString path = dir.filePath(name);
        if (QFileInfo(path).size() == content.size() && Content(path) == content)
            continue;
        dir.mkpath(QFileInfo(name).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
    }
}

void TestClient::ResetToStart()
{
    // Every control deleted, hidden, moved or restacked here would add its
    // rectangle, one by one, to the shown window's pending repaint (a region
    // that costs more to grow with every rectangle in it); held, the window
    // is due one whole repaint instead, which the next run's first wait
    // paints as a player's window would be painted.
    QWidget &window = *client->form;
    const bool held = window.isVisible() && window.updatesEnabled();
    if (held)
        window.setUpdatesEnabled(false);

    QSet<QObject *> kept;
    for (const QPointer<QObject> &o : startObjects_)
        if (o)
            kept.insert(o.data());
    // Only the topmost of the new objects are deleted; their children go
    // with them.
    std::vector<QPointer<QObject>> made;
    for (QObject *o : ClientObjects(*client->form))
        if (!kept.contains(o) && (!o->parent() || kept.contains(o->parent())))
            made.emplace_back(o);
    for (QPointer<QObject> &o : made)
        delete o.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Client &c = *client;
    c.link = LinkState{};
    c.link.hallTitle = QStringLiteral("Tolvane");
    c.table = TableState{};
    c.window = WindowState{};
    c.results = ResultsState{};
    c.video = VideoState{};
    NewGame::NextHandReset(c);
    for (QTimer *timer : c.form->findChildren<QTimer *>())
        timer->stop();
    if (held)
        window.setUpdatesEnabled(true);
    RestoreProgramFolder();

    // What the services recorded goes too, or a run of a million inputs
    // would keep every sound, message box and post of them all.
    sound.ClearEvents();
    app.boxes.clear();
    app.opened.clear();
    hall.posted.clear();
    clock.slept.clear();
}

RawFrame &RawFrame::Set(int at, std::initializer_list<int> values)
{
    for (int v : values)
        bytes.at(std::size_t(at++)) = std::uint8_t(v);
    return *this;
}

void Arrive(Client &c, const std::vector<wire::Frame> &frames)
{
    for (const auto &f : frames)
        c.link.recvRing.Append(f);
    c.link.recvTimer.Start();
}
