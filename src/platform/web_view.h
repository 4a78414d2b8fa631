#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

namespace platform {

// A web page on a form, navigated by address, with the system's web engine
// behind it. The engine's library is loaded and the engine started with the
// first navigation, so a window that never shows a page costs neither the
// engine's processes nor its memory, and the program starts without it.
// The page offers no context menu.
class WebView : public QWidget {
    Q_OBJECT
public:
    explicit WebView(QWidget *parent);
    ~WebView() override;

    // Loads the page at `address`; an address without a scheme is taken
    // the way a browser's address bar takes it (a host name, a path).
    void Navigate(const QString &address);
    // The address last navigated to (empty before the first).
    QUrl LocationURL() const { return url_; }

    // Off, no view starts the engine: every navigation fails as an
    // unreachable page would. For programs that must never start the
    // engine's processes, such as the fuzz targets, which run hundreds of
    // inputs a second and whose inputs name pages at random.
    static void SetEngineAllowed(bool allowed);
    // The engine's own view (a QWebEngineView) once the first navigation
    // made it; null before and where the engine cannot run.
    QWidget *Engine() const { return engine_; }

Q_SIGNALS:
    // The page's document has loaded.
    void DocumentComplete();
    // The page could not be loaded (no server, refused, an HTTP error).
    // A load cut short by the next navigation is neither.
    void NavigateError();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    // False when the engine's library cannot be loaded here.
    bool StartEngine();

    QWidget *engine_ = nullptr;
    QUrl url_;
};

} // namespace platform
