#include "client.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/local_hall.h"
#include "platform/sound_buffer.h"
#include "window/main_form.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);

    platform::SystemClock clock;
    platform::ProcessApp app;
    platform::LocalHall hall;
    // Outlives the client, whose sound buffers it drives.
    const std::unique_ptr<platform::SoundSystem> sound = platform::MakeSoundSystem();
    Client client({&clock, &app, &hall, sound.get()});
    // Without a window to look at, each settled hand can be printed.
    if (qEnvironmentVariableIsSet("MJ_PRINT_SHEETS"))
        client.results.onSheet = [](const QString &line) {
            std::printf("sheet: %s\n", qPrintable(line));
            std::fflush(stdout);
        };

    // The hall passes the session as one line; the shell may have split it.
    const QString commandLine = QCoreApplication::arguments().mid(1).join(u' ');
    // Start-up sizes the window for the screen, lays it out and shows it.
    if (!client.form->Form_Load(commandLine))
        return 0;
    return qapp.exec();
}
