#include "test_client.h"

#include "table/resets.h"
#include "window/main_form.h"

#include <QApplication>
#include <QSet>
#include <QTimer>
#include <QWidget>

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

} // namespace

void TestClient::MarkStart()
{
    startObjects_.clear();
    for (QObject *o : ClientObjects(*client->form))
        startObjects_.emplace_back(o);
}

void TestClient::ResetToStart()
{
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
