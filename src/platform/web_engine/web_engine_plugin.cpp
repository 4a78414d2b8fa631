// The library that carries the web engine: the web pages' views are made
// here, so only a program that navigates loads the engine.
#include "platform/web_engine.h"

#include <QObject>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

class WebEnginePlugin final : public QObject, public platform::WebEngine {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MJ_WEB_ENGINE_IID)
    Q_INTERFACES(platform::WebEngine)
public:
    QWidget *MakeView(QWidget *host, std::function<void()> loaded, std::function<void()> failed) override
    {
        // A profile of this view alone, kept in memory: no cookies, cache or
        // history on disk, and no folder shared with another running client.
        auto *profile = new QWebEngineProfile(host);
        auto *view = new QWebEngineView(host);
        auto *page = new QWebEnginePage(profile, view);
        // Until the page has drawn its first picture, and wherever it draws
        // nothing, the window's own picture shows through: an opaque
        // background stood as a blank white box over the table until then.
        page->setBackgroundColor(Qt::transparent);
        view->setPage(page);
        view->setContextMenuPolicy(Qt::NoContextMenu);
        QObject::connect(view->page(), &QWebEnginePage::loadingChanged, view,
                         [loaded = std::move(loaded), failed = std::move(failed)](const QWebEngineLoadingInfo &info) {
                             switch (info.status()) {
                             case QWebEngineLoadingInfo::LoadSucceededStatus:
                                 loaded();
                                 break;
                             case QWebEngineLoadingInfo::LoadFailedStatus:
                                 failed();
                                 break;
                             case QWebEngineLoadingInfo::LoadStartedStatus:
                             case QWebEngineLoadingInfo::LoadStoppedStatus:
                                 break;
                             }
                         });
        return view;
    }

    void Load(QWidget *view, const QUrl &url) override
    {
        if (auto *engine = qobject_cast<QWebEngineView *>(view))
            engine->load(url);
    }
};

} // namespace

#include "web_engine_plugin.moc"
