#include "client.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/hall.h"
#include "window/main_form.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);

    platform::SystemClock clock;
    platform::ProcessApp app;
    platform::NoHall hall;
    Client client({&clock, &app, &hall});

    // The hall passes the session as one line; the shell may have split it.
    const QString commandLine = QCoreApplication::arguments().mid(1).join(u' ');
    if (!client.form->Form_Load(commandLine))
        return 0;
    client.form->resize(1024, 768);
    client.form->show();
    return qapp.exec();
}
