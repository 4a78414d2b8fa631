#include "platform/web_view.h"

#include <QByteArray>
#include <QMetaObject>
#include <QResizeEvent>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

namespace platform {

namespace {

bool engineAllowed = true;

// The engine's helper processes refuse to start as root inside their
// sandbox; a root user (a container, a CI machine) runs them without it.
// Read by the engine when it starts, so this runs before the first view.
void PrepareEngineFlags()
{
    if (geteuid() != 0)
        return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--no-sandbox"))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    flags += "--no-sandbox";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

} // namespace

WebView::WebView(QWidget *parent) : QWidget(parent) {}

void WebView::SetEngineAllowed(bool allowed) { engineAllowed = allowed; }

WebView::~WebView()
{
    // The page goes before the profile it was made with.
    delete engine_;
    engine_ = nullptr;
}

void WebView::StartEngine()
{
    if (engine_)
        return;
    PrepareEngineFlags();
    // A profile of this view alone, kept in memory: no cookies, cache or
    // history on disk, and no folder shared with another running client.
    auto *profile = new QWebEngineProfile(this);
    engine_ = new QWebEngineView(this);
    engine_->setPage(new QWebEnginePage(profile, engine_));
    engine_->setContextMenuPolicy(Qt::NoContextMenu);
    engine_->setGeometry(rect());
    connect(engine_->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            Q_EMIT DocumentComplete();
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            Q_EMIT NavigateError();
            break;
        case QWebEngineLoadingInfo::LoadStartedStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            break;
        }
    });
    engine_->show();
}

void WebView::Navigate(const QString &address)
{
    url_ = QUrl::fromUserInput(address);
    if (!url_.isValid() || url_.isEmpty() || !engineAllowed) {
        // Nothing to load, or no engine to load it: reported as the engine
        // reports a failed load, after the caller has finished placing the
        // view.
        QMetaObject::invokeMethod(this, &WebView::NavigateError, Qt::QueuedConnection);
        return;
    }
    StartEngine();
    engine_->load(url_);
}

void WebView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (engine_)
        engine_->setGeometry(rect());
}

} // namespace platform
