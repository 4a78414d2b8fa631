#include "window/window_art.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QResource>
#include <QVariant>
#include <QWidget>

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

// The picture as drawn at build time; a null image for an unknown key.
QImage Read(const QString &key)
{
    static const bool registered = [] {
        RegisterBuiltInPictures();
        return true;
    }();
    (void)registered;
    const QResource resource(QStringLiteral(":/res/art/%1").arg(key));
    if (!resource.isValid())
        return {};
    // Plain pixels (PPM) or PNG, named so no image plug-in is probed.
    const QByteArray bytes = resource.uncompressedData();
    return QImage::fromData(bytes, bytes.startsWith("P6") ? "PPM" : "PNG");
}

QHash<QString, QPixmap> &Cache()
{
    // Pixmaps must go before the application object does.
    static QHash<QString, QPixmap> *cache = [] {
        qAddPostRoutine(Clear);
        return new QHash<QString, QPixmap>;
    }();
    return *cache;
}

} // namespace

QPixmap Picture(const QString &key)
{
    QHash<QString, QPixmap> &cache = Cache();
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    QImage img = Read(key);
    if (img.isNull())
        return {};
    // Handed over, not copied: the pixmap takes the image's pixels as they are.
    QPixmap pixmap = QPixmap::fromImage(std::move(img));
    cache.insert(key, pixmap);
    return pixmap;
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

void ShowAsBackground(QWidget *target, const QString &key, QSize size)
{
    if (!target)
        return;
    QPixmap pixmap = Picture(key);
    if (pixmap.isNull())
        return;
    if (size.isValid() && size != pixmap.size())
        pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPalette palette = target->palette();
    palette.setBrush(QPalette::Window, QBrush(pixmap));
    target->setPalette(palette);
    target->setAutoFillBackground(true);
    target->setProperty("artKey", key);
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
