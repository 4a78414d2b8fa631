// Draws every picture the table client shows and writes them, one file per
// resource id or window picture, with a resource collection file that files
// them under res/GIF/<id> and res/art/<name>.
//
//   artgen OUTDIR
#include "art.h"
#include "gif_writer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>
#include <functional>
#include <map>

namespace {

using art::Disposal;

struct Picture {
    std::function<std::vector<art::GifFrame>()> frames;
    bool jpeg = false;
};

std::vector<art::GifFrame> Still(QImage image)
{
    return {art::GifFrame{std::move(image), 0, Disposal::Unspecified}};
}

void Add(std::map<int, Picture> &all, int id, std::function<QImage()> draw)
{
    all[id] = Picture{[draw] { return Still(draw()); }, false};
}

std::map<int, Picture> Catalogue()
{
    std::map<int, Picture> all;

    // Table buttons: pairs of normal and lit, full size and small.
    static const QStringList captions{"发送", "聊天", "开始", "继续", "设置",
                                      "隐藏", "战绩", "历史", "规则", "退出"};
    for (int i = 0; i < 20; ++i) {
        const QSize full = i < 2 ? QSize(48, 30) : QSize(55, 31);
        Add(all, 101 + i, [=] { return art::TableButton(full, captions[i / 2], i % 2 == 1); });
        if (i >= 2)
            Add(all, 379 + i, [=] { return art::TableButton(QSize(43, 24), captions[i / 2], i % 2 == 1); });
    }
    // Two spare small buttons without a caption.
    for (int id : {399, 400})
        Add(all, id, [] { return art::TableButton(QSize(43, 24), QString(), false); });
    Add(all, 450, [] { return art::BankButton(false); });
    Add(all, 451, [] { return art::BankButton(true); });

    for (int i = 0; i < 3; ++i)
        Add(all, 123 + i, [=] { return art::Banner(i); });
    for (int k = 0; k < 4; ++k)
        Add(all, 126 + k, [=] { return art::Compass(k); });

    // Dialog buttons: confirm and cancel with lit forms; off, on, dialect.
    Add(all, 130, [] { return art::DialogButton(QSize(70, 29), "确定", 0, false); });
    Add(all, 131, [] { return art::DialogButton(QSize(70, 29), "确定", 0, true); });
    Add(all, 132, [] { return art::DialogButton(QSize(70, 29), "取消", 1, false); });
    Add(all, 133, [] { return art::DialogButton(QSize(70, 29), "取消", 1, true); });
    Add(all, 134, [] { return art::DialogButton(QSize(64, 26), "关闭", 2, false); });
    Add(all, 135, [] { return art::DialogButton(QSize(64, 26), "开启", 3, false); });
    for (int id : {136, 137})
        Add(all, id, [] { return art::DialogButton(QSize(64, 26), "普通话", 4, false); });

    for (int e = 0; e < 18; ++e)
        Add(all, 141 + e, [=] { return art::ClaimButton(e / 3, e % 3); });

    for (int v = 1; v <= 6; ++v) {
        Add(all, 160 + v, [=] { return art::DieFace(v, QSize(50, 56)); });
        Add(all, 599 + v, [=] { return art::DieFace(v, QSize(24, 24)); });
    }
    for (int f = 0; f < 10; ++f)
        Add(all, 167 + f, [=] { return art::TumblingDie(f); });

    struct Word {
        const char *text;
        QSize size;
    };
    static const Word words[] = {{"吃", {56, 56}},    {"碰", {56, 56}},    {"杠", {58, 58}},
                                 {"暗杠", {78, 38}},  {"红中杠", {84, 27}}, {"赖子杠", {83, 27}},
                                 {"开杠", {78, 38}},  {"胡", {43, 32}}};
    for (int i = 0; i < 8; ++i)
        Add(all, 183 + i, [=] { return art::ClaimWord(words[i].size, QString::fromUtf8(words[i].text)); });

    for (int i = 0; i < 10; ++i) {
        Add(all, 191 + i, [=] { return art::Portrait(i, false); });
        Add(all, 401 + i, [=] { return art::Portrait(i, true); });
    }

    for (int e = 0; e < 180; ++e)
        Add(all, 201 + e, [=] { return art::TilePicture(e / 36, e % 36); });

    // Video box icons: close, enlarge, photo, own video; lit forms; the
    // person; three spares; the photo album.
    for (int j = 0; j < 4; ++j) {
        Add(all, 850 + j, [=] { return art::VideoIcon(j, false, QSize(16, 14)); });
        Add(all, 854 + j, [=] { return art::VideoIcon(j, true, QSize(16, 14)); });
    }
    Add(all, 858, [] { return art::VideoIcon(8, false, QSize(16, 14)); });
    Add(all, 859, [] { return art::VideoIcon(8, true, QSize(16, 14)); });
    for (int j = 0; j < 3; ++j)
        Add(all, 860 + j, [=] { return art::VideoIcon(10 + j, false, QSize(17, 16)); });
    Add(all, 863, [] { return art::VideoIcon(13, false, QSize(16, 14)); });
    Add(all, 864, [] { return art::VideoIcon(13, true, QSize(16, 14)); });

    // Seat video window skins, stored as JPEG: full layout, then reduced.
    // The picture area is where the window puts its view: the design's
    // twips (15 to a pixel), times 0.78125 on the reduced layout.
    static const QSize skins[] = {{175, 138}, {276, 215}, {434, 341}, {137, 108}, {216, 168}, {339, 266}};
    static const QRectF views[] = {{110, 230, 2400, 1800}, {150, 240, 3840, 2880}, {240, 480, 6000, 4500}};
    for (int i = 0; i < 6; ++i) {
        const qreal scale = (i >= 3 ? 0.78125 : 1.0) / 15.0;
        const QRectF v = views[i % 3];
        const QRectF view(v.x() * scale, v.y() * scale, v.width() * scale, v.height() * scale);
        all[870 + i] = Picture{[=] { return Still(art::VideoSkin(skins[i], i >= 3, view)); }, true};
    }

    all[876] = Picture{[] {
                           std::vector<art::GifFrame> frames;
                           for (auto &f : art::WildTileAnimation())
                               frames.push_back({f.image, f.delayMs / 10,
                                                 f.restoreBackground ? Disposal::RestoreBackground
                                                                     : Disposal::Keep});
                           return frames;
                       },
                       false};
    Add(all, 877, [] { return art::WildTileDisc(); });

    Add(all, 880, [] { return art::PromptButton("过", false); });
    Add(all, 881, [] { return art::PromptButton("出争", false); });
    Add(all, 882, [] { return art::PromptButton("过", true); });
    Add(all, 883, [] { return art::PromptButton("出争", true); });
    Add(all, 884, [] { return art::Horse(); });
    Add(all, 890, [] { return art::PromptWord(); });

    // The quick phrases: the buttons' lit plates (each button writes its
    // caption over its own), the phrase window, the four speech bubbles.
    Add(all, 501, [] { return art::PhraseButton(); });
    Add(all, 503, [] { return art::PhraseButton(); });
    Add(all, 505, [] { return art::PhraseWindowBackground(); });
    for (int k = 0; k < 4; ++k)
        Add(all, 511 + k, [=] { return art::SpeechBubble(k); });
    return all;
}

bool WriteJpeg(const QString &path, const QImage &image)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    return writer.write(image.convertToFormat(QImage::Format_RGB32));
}

bool Opaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// The client reads the window's pictures while it starts, the background
// first, so they are kept in the forms that read fastest: an opaque
// picture as plain pixels (PPM, which becomes a pixmap as it is), one with
// transparent parts as unpacked PNG; the resource file packs both with a
// fast unpacker. The client tells them apart by their content.
bool WriteWindowPicture(const QString &path, const QImage &image)
{
    if (Opaque(image))
        return QImageWriter(path, "ppm").write(image.convertToFormat(QImage::Format_RGB32));
    QImageWriter writer(path, "png");
    writer.setQuality(100);
    return writer.write(image);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "artgen: cannot make %s\n", argv[1]);
        return 1;
    }
    QElapsedTimer clock;
    clock.start();

    QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    const std::map<int, Picture> all = Catalogue();
    for (const auto &[id, picture] : all) {
        const QString name = QStringLiteral("%1.%2").arg(id).arg(picture.jpeg ? "jpg" : "gif");
        const QString path = out.filePath(name);
        const std::vector<art::GifFrame> frames = picture.frames();
        QString error;
        if (picture.jpeg)
            error = WriteJpeg(path, frames.front().image) ? QString() : QStringLiteral("JPEG writer failed");
        else
            error = art::WriteGif(path, frames);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "artgen: %s: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }
        qrc += QStringLiteral("  <file alias=\"res/GIF/%1\">%2</file>\n").arg(id).arg(name).toUtf8();
    }
    // The table window's own pictures, by name.
    const std::vector<std::pair<QString, std::function<QImage()>>> window = art::WindowPictures();
    for (const auto &[key, draw] : window) {
        const QString name = QStringLiteral("art_%1").arg(key);
        if (!WriteWindowPicture(out.filePath(name), draw())) {
            std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(out.filePath(name)));
            return 1;
        }
        // Packed with a fast unpacker: plain pixels make the program large.
        qrc += QStringLiteral("  <file alias=\"res/art/%1\" compression-algorithm=\"zstd\">%2</file>\n")
                   .arg(key, name)
                   .toUtf8();
    }
    qrc += "</qresource>\n</RCC>\n";

    // The collection file last: it marks a complete set.
    QFile file(out.filePath(QStringLiteral("pictures.qrc")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(qrc) != qrc.size()) {
        std::fprintf(stderr, "artgen: cannot write %s\n", qPrintable(file.fileName()));
        return 1;
    }
    std::printf("artgen: %zu pictures in %lld ms\n", all.size() + window.size(),
                static_cast<long long>(clock.elapsed()));
    return 0;
}
