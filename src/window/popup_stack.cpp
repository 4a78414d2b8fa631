#include "window/popup_stack.h"

#include <QChildEvent>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char *kAsksAnswer = "asksAnswer";
constexpr const char *kMustBeRead = "mustBeRead";

// Raises the windows on view over `table` that carry `property`.
void RaiseMarked(const QWidget *table, const char *property)
{
    for (QObject *child : table->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && w->isWindow() && w->isVisible() && w->property(property).toBool())
            w->raise();
    }
}

// Lives with the table window, watches it and every widget it owns.
class PopupOrderKeeper : public QObject {
public:
    explicit PopupOrderKeeper(QWidget *table) : QObject(table), table_(table)
    {
        table->installEventFilter(this);
        for (QObject *child : table->children())
            child->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == table_ && event->type() == QEvent::ChildAdded) {
            // Whether it is a window of its own is known once it is shown.
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType() && child != this)
                child->installEventFilter(this);
        } else if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && !PopupStack::IsAnswerWindow(w))
                Later();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The show event comes before the window is mapped: the answer windows
    // go back on top in a later turn of the event loop, once the new window
    // has reached the window system.
    void Later()
    {
        if (pending_)
            return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            PopupStack::RaiseAnswerWindows(table_);
        });
    }

    QWidget *table_;
    bool pending_ = false;
};

} // namespace

namespace PopupStack {

void AsksAnswer(QWidget *w)
{
    if (w)
        w->setProperty(kAsksAnswer, true);
}

bool IsAnswerWindow(const QWidget *w)
{
    return w && w->property(kAsksAnswer).toBool();
}

void MustBeRead(QWidget *w)
{
    if (w)
        w->setProperty(kMustBeRead, true);
}

void KeepOrder(QWidget *table)
{
    if (table)
        new PopupOrderKeeper(table);
}

void RaiseAnswerWindows(const QWidget *table)
{
    if (!table)
        return;
    RaiseMarked(table, kMustBeRead);
    RaiseMarked(table, kAsksAnswer);
}

} // namespace PopupStack
