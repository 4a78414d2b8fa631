#include "table/resource_pictures.h"

#include <QCache>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

#include <algorithm>

#ifdef MJ_BUILT_IN_PICTURES
// The pictures are compiled into a library of their own; naming its
// initialiser here makes the linker keep it.
static void RegisterBuiltInPictures()
{
    Q_INIT_RESOURCE(pictures);
}
#else
// Builds without pictures (the fuzz targets) have no picture resources.
static void RegisterBuiltInPictures() {}
#endif

namespace Image_Resource {

namespace {

void EnsureRegistered()
{
    static const bool registered = [] {
        RegisterBuiltInPictures();
        return true;
    }();
    (void)registered;
}

// A picture's share of the cache, in kilobytes (at least one).
qsizetype CostOf(const QPixmap &pixmap)
{
    return std::max<qsizetype>(1, qsizetype(pixmap.width()) * pixmap.height() * pixmap.depth() / 8 / 1024);
}

QCache<int, QPixmap> &PictureCache()
{
    // Pixmaps must go before the application object does: the cache is
    // emptied when the application ends.
    static QCache<int, QPixmap> *cache = [] {
        qAddPostRoutine(ClearPictureCache);
        return new QCache<int, QPixmap>(kPictureCacheKilobytes);
    }();
    return *cache;
}

bool IsPictureType(QStringView type)
{
    // Resource types compare without regard to case, as names of the
    // program's resources do.
    return type.compare(u"GIF", Qt::CaseInsensitive) == 0;
}

std::optional<QPixmap> DecodedPicture(int id, QStringView type)
{
    if (!IsPictureType(type))
        return std::nullopt;
    QCache<int, QPixmap> &cache = PictureCache();
    if (const QPixmap *cached = cache.object(id))
        return *cached;
    const std::optional<QByteArray> bytes = LoadResData(id, type);
    if (!bytes)
        return std::nullopt;
    // GIF or JPEG, told apart by their content here, so that only the one
    // image plug-in is loaded rather than every plug-in probed.
    const char *format = bytes->startsWith("GIF8") ? "GIF" : bytes->startsWith("\xFF\xD8") ? "JPEG" : nullptr;
    QImage image;
    if (!image.loadFromData(*bytes, format) || image.isNull())
        return std::nullopt;
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    if (pixmap.isNull())
        return std::nullopt;
    // A picture larger than the whole cache is not kept (insert drops it).
    cache.insert(id, new QPixmap(pixmap), CostOf(pixmap));
    return pixmap;
}

void ShowOn(QWidget *target, const QPixmap &pixmap)
{
    if (auto *label = qobject_cast<QLabel *>(target)) {
        label->setPixmap(pixmap);
        if (!label->hasScaledContents())
            label->resize(pixmap.size());
        return;
    }
    // Windows and other widgets: the picture drawn unscaled from the
    // top-left corner as the background.
    QPalette palette = target->palette();
    palette.setBrush(QPalette::Window, QBrush(pixmap));
    target->setPalette(palette);
    target->setAutoFillBackground(true);
}

} // namespace

std::optional<QByteArray> LoadResData(int id, QStringView type)
{
    if (id <= 0 || !IsPictureType(type))
        return std::nullopt;
    EnsureRegistered();
    QFile file(QStringLiteral(":/res/GIF/%1").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool LoadResPicture(int id, const char *resType, QWidget *target)
{
    if (!target || !resType)
        return false;
    const std::optional<QPixmap> pixmap = DecodedPicture(id, QString::fromLatin1(resType));
    if (!pixmap)
        return false;
    ShowOn(target, *pixmap);
    target->setProperty("picId", id);
    return true;
}

bool LoadResPicture(std::optional<int> id, const char *resType, QWidget *target)
{
    return id && LoadResPicture(*id, resType, target);
}

void ClearPicture(QLabel *target)
{
    target->setPixmap(QPixmap());
    target->setProperty("picId", QVariant());
}

void ClearPictureCache()
{
    PictureCache().clear();
}

qsizetype PictureCacheKilobytes()
{
    return PictureCache().totalCost();
}

} // namespace Image_Resource
