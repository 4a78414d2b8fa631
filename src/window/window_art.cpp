#include "window/window_art.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QResource>
#include <QVariant>
#include <QWidget>

#include <cmath>

#ifdef MJ_BUILT_IN_PICTURES
// The pictures are drawn at build time and compiled into the picture
// library; naming its initialiser here makes the linker keep it.
static void RegisterBuiltInPictures()
{
    Q_INIT_RESOURCE(pictures);
}
#else
// Builds without pictures (the fuzz targets) have none of these either.
static void RegisterBuiltInPictures() {}
#endif

namespace WindowArt {

namespace {

// The bytes of the picture as drawn at build time; empty for an unknown key.
QByteArray ArtBytes(const QString &key)
{
    static const bool registered = [] {
        RegisterBuiltInPictures();
        return true;
    }();
    (void)registered;
    const QResource resource(QStringLiteral(":/res/art/%1").arg(key));
    if (!resource.isValid())
        return {};
    return resource.uncompressedData();
}

// Plain pixels (PPM) or PNG, named so no image plug-in is probed.
const char *ArtFormat(const QByteArray &bytes)
{
    return bytes.startsWith("P6") ? "PPM" : "PNG";
}

// The pictures something holds: a picture is decoded once however many
// widgets show it, and its pixels go when the last of them lets it go
// (see PruneUnheld), so nothing keeps a picture that is no longer shown.
QHash<QString, QPixmap> &Cache()
{
    // Pixmaps must go before the application object does.
    static QHash<QString, QPixmap> *cache = [] {
        qAddPostRoutine(Clear);
        return new QHash<QString, QPixmap>;
    }();
    return *cache;
}

// Forgets the pictures that only the cache still holds.
void PruneUnheld()
{
    QHash<QString, QPixmap> &cache = Cache();
    for (auto it = cache.begin(); it != cache.end();)
        it = it->isDetached() ? cache.erase(it) : std::next(it);
}

// The picture at the window's width, its top and bottom halves of `height`
// kept and the band between them left out.
QPixmap Shortened(const QPixmap &picture, QSize size)
{
    const QPixmap wide = picture.scaled(QSize(size.width(), int(std::lround(double(picture.height()) * size.width() /
                                                                           picture.width()))),
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (size.height() >= wide.height())
        return wide.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap out(size);
    out.fill(Qt::transparent);
    QPainter p(&out);
    const int top = size.height() / 2, bottom = size.height() - top;
    p.drawPixmap(0, 0, wide, 0, 0, size.width(), top);
    p.drawPixmap(0, top, wide, 0, wide.height() - bottom, size.width(), bottom);
    return out;
}

void PaintBackground(QWidget *target, const QString &key, QSize size, bool shortened = false)
{
    QPixmap pixmap = Picture(key);
    if (pixmap.isNull())
        return;
    if (shortened && size.isValid())
        pixmap = Shortened(pixmap, size);
    else if (size.isValid() && size != pixmap.size())
        pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPalette palette = target->palette();
    palette.setBrush(QPalette::Window, QBrush(pixmap));
    target->setPalette(palette);
}

// A window's background picture is held only while the window is shown:
// the forms made ahead and kept hidden (the boards, the notices) would
// otherwise hold a window's worth of pixels each for nothing. It is put
// back as the window is shown, before its first paint. A window whose
// background was changed since (its `artKey` is another) is left alone.
class BackgroundWhileShown final : public QObject {
public:
    BackgroundWhileShown(QWidget *window, QString key, QSize size, bool shortened)
        : QObject(window), key_(std::move(key)), size_(size), shortened_(shortened)
    {
        setObjectName(QStringLiteral("backgroundWhileShown"));
        window->installEventFilter(this);
    }

    void Set(QString key, QSize size, bool shortened)
    {
        key_ = std::move(key);
        size_ = size;
        shortened_ = shortened;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        if (window != parent() || window->property("artKey").toString() != key_)
            return false;
        if (event->type() == QEvent::Show) {
            PaintBackground(window, key_, size_, shortened_);
        } else if (event->type() == QEvent::Hide) {
            QPalette palette = window->palette();
            palette.setBrush(QPalette::Window, QApplication::palette().brush(QPalette::Window));
            window->setPalette(palette);
            PruneUnheld();
        }
        return false;
    }

private:
    QString key_;
    QSize size_;
    bool shortened_ = false;
};

} // namespace

QPixmap Picture(const QString &key)
{
    PruneUnheld();
    QHash<QString, QPixmap> &cache = Cache();
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    const QByteArray bytes = ArtBytes(key);
    QImage img = QImage::fromData(bytes, ArtFormat(bytes));
    if (img.isNull())
        return {};
    // Handed over, not copied: the pixmap takes the image's pixels as they are.
    QPixmap pixmap = QPixmap::fromImage(std::move(img));
    cache.insert(key, pixmap);
    return pixmap;
}

QSize Size(const QString &key)
{
    if (const auto it = Cache().constFind(key); it != Cache().cend())
        return it->size();
    // Read from the picture's header: nothing is decoded.
    QByteArray bytes = ArtBytes(key);
    if (bytes.isEmpty())
        return {};
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, ArtFormat(bytes));
    const QSize size = reader.size();
    return size.isValid() ? size : QSize();
}

void Show(QLabel *target, const QString &key)
{
    if (!target)
        return;
    const QPixmap pixmap = Picture(key);
    if (pixmap.isNull())
        return;
    target->setPixmap(pixmap);
    if (!target->hasScaledContents())
        target->resize(pixmap.size());
    target->setProperty("artKey", key);
}

namespace {

void SetBackground(QWidget *target, const QString &key, QSize size, bool shortened)
{
    if (!target || Size(key).isEmpty())
        return;
    target->setAutoFillBackground(true);
    target->setProperty("artKey", key);
    if (target->isWindow()) {
        auto *keeper = target->findChild<BackgroundWhileShown *>(QStringLiteral("backgroundWhileShown"),
                                                                  Qt::FindDirectChildrenOnly);
        if (keeper)
            keeper->Set(key, size, shortened);
        else
            new BackgroundWhileShown(target, key, size, shortened);
        if (!target->isVisible())
            return;
    }
    PaintBackground(target, key, size, shortened);
}

} // namespace

void ShowAsBackground(QWidget *target, const QString &key, QSize size)
{
    SetBackground(target, key, size, false);
}

void ShowAsShortenedBackground(QWidget *target, const QString &key, QSize size, bool shortened)
{
    if (!target)
        return;
    // Whole, it keeps whatever scaled background it was given, until it
    // comes back from a shortened one.
    const char *const kShortened = "artShortened";
    if (shortened || target->property(kShortened).toBool())
        SetBackground(target, key, size, shortened);
    target->setProperty(kShortened, shortened);
}

QCursor HandPointer()
{
    return QCursor(Picture(QStringLiteral("pointer")), 2, 2);
}

void SetHandPointer(QWidget *w)
{
    if (!w)
        return;
    w->setCursor(HandPointer());
    w->setProperty("handPointer", true);
}

bool HasHandPointer(const QWidget *w)
{
    return w && w->property("handPointer").toBool();
}

void Clear()
{
    Cache().clear();
}

} // namespace WindowArt
