#include "test_client.h"

#include "window/main_form.h"

#include <QTimer>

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
