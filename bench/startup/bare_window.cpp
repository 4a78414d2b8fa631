// The floor of the table client's design: a bare Qt widget window with a
// 50 ms timer, started and measured the same way as the client.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 768);
    window.setWindowTitle(QStringLiteral("floor"));
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(50);
    window.show();
    return app.exec();
}
