#include "platform/web_view.h"

#include "platform/web_engine.h"

#include <QByteArray>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QResizeEvent>
#include <QSurfaceFormat>

#include <unistd.h>

// Qt's graphics library keeps the context that the web engine's views
// share; the engine sets it through this function, which Qt exports for it
// without declaring it in a public header.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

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

QOpenGLContext *shareContext = nullptr;

void DeleteShareContext()
{
    if (QOpenGLContext::globalShareContext() == shareContext)
        qt_gl_set_global_share_context(nullptr);
    delete shareContext;
    shareContext = nullptr;
}

// The engine draws its pages through a graphics context that all its views
// share. A program linked with the engine has it made as the application
// starts; this one loads the engine later, so it makes the context itself,
// the same way, just before the engine is loaded.
void PrepareShareContext()
{
    if (QOpenGLContext::globalShareContext())
        return;
    shareContext = new QOpenGLContext;
    shareContext->setFormat(QSurfaceFormat::defaultFormat());
    shareContext->create();
    qAddPostRoutine(DeleteShareContext);
    qt_gl_set_global_share_context(shareContext);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// The engine's library, beside the program; in the build tree, where the
// build puts it (tests run from folders of their own). Loaded once and kept
// for the rest of the run: the engine does not survive being unloaded.
WebEngine *LoadedEngine()
{
    static WebEngine *const engine = []() -> WebEngine * {
        PrepareShareContext();
        QStringList dirs{QCoreApplication::applicationDirPath()};
#ifdef MJ_WEB_ENGINE_BUILD_DIR
        dirs << QStringLiteral(MJ_WEB_ENGINE_BUILD_DIR);
#endif
        for (const QString &dir : dirs) {
            const QString file = QDir(dir).filePath(QStringLiteral("web_engine.so"));
            if (!QFileInfo::exists(file))
                continue;
            auto *loader = new QPluginLoader(file, qApp);
            if (auto *found = qobject_cast<WebEngine *>(loader->instance()))
                return found;
            qWarning("web engine: %s", qPrintable(loader->errorString()));
        }
        return nullptr;
    }();
    return engine;
}

// Keeps the page drawn while its window is only minimised. A minimised
// window tells every widget in it that it was hidden; the engine takes that
// as the page going out of sight and lets go of what it had drawn, so the
// page came back blank (its background alone) until the engine had drawn
// it anew. A view hidden by the program itself still hides.
class KeepDrawnWhileMinimised final : public QObject {
public:
    explicit KeepDrawnWhileMinimised(QWidget *view) : QObject(view) { Watch(view); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                Watch(w);
            return false;
        }
        return event->type() == QEvent::Hide && event->spontaneous();
    }

private:
    void Watch(QWidget *w)
    {
        w->installEventFilter(this);
        for (QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            Watch(child);
    }
};

} // namespace

WebView::WebView(QWidget *parent) : QWidget(parent) {}

void WebView::SetEngineAllowed(bool allowed) { engineAllowed = allowed; }

WebView::~WebView()
{
    // The page goes before the profile it was made with.
    delete engine_;
    engine_ = nullptr;
}

bool WebView::StartEngine()
{
    if (engine_)
        return true;
    PrepareEngineFlags();
    WebEngine *engine = LoadedEngine();
    if (!engine)
        return false;
    engine_ = engine->MakeView(
        this, [this] { Q_EMIT DocumentComplete(); }, [this] { Q_EMIT NavigateError(); });
    engine_->setGeometry(rect());
    new KeepDrawnWhileMinimised(engine_);
    engine_->show();
    return true;
}

void WebView::Navigate(const QString &address)
{
    url_ = QUrl::fromUserInput(address);
    if (!url_.isValid() || url_.isEmpty() || !engineAllowed || !StartEngine()) {
        // Nothing to load, or no engine to load it: reported as the engine
        // reports a failed load, after the caller has finished placing the
        // view.
        QMetaObject::invokeMethod(this, &WebView::NavigateError, Qt::QueuedConnection);
        return;
    }
    LoadedEngine()->Load(engine_, url_);
}

void WebView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (engine_)
        engine_->setGeometry(rect());
}

} // namespace platform
