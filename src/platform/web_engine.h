#pragma once

#include <QtPlugin>

#include <functional>

class QUrl;
class QWidget;

namespace platform {

// The system's web engine, kept in a library of its own (WebEngine.so beside
// the program) that the first navigation loads: the engine's library is
// large, and merely linking it would set up its graphics context and
// relocate it at every start, before the table is drawn.
class WebEngine {
public:
    virtual ~WebEngine() = default;

    // A view of the engine as a child of `host`, with a profile of its own
    // kept in memory (owned by `host`) and no context menu. `loaded` and
    // `failed` report the end of each load; a load cut short by the next
    // one reports neither.
    virtual QWidget *MakeView(QWidget *host, std::function<void()> loaded, std::function<void()> failed) = 0;
    // Starts loading `url` in `view`, made by MakeView.
    virtual void Load(QWidget *view, const QUrl &url) = 0;
};

} // namespace platform

#define MJ_WEB_ENGINE_IID "org.morvane.table.WebEngine/1.0"
Q_DECLARE_INTERFACE(platform::WebEngine, MJ_WEB_ENGINE_IID)
