/*
 * Draws the settings dialog's panel and row labels and the seat windows' button signs in code.
 * Picture is the way in: it looks for a finished image under the key, and on a miss runs the
 * drawing function from Catalogue and keeps the result. The dialog builds the keys vos_row0 to
 * vos_row4 from its row numbers, so a key renamed here alone would leave that row without a
 * picture.
 */
#include "video/video_art.h"

#include "window/drawing.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace VideoArt {

namespace {

const QColor kPanelTop(40, 70, 110);
const QColor kPanelBottom(14, 28, 52);
const QColor kGold(214, 176, 92);

// The pen is 2 wide and centred on the outline, so a rectangle from 1 to 219 puts the line at 0 to
// 220, just inside the canvas. The corners must stay unpainted: VosSet cuts its window along this
// picture's alpha.
QImage Background()
{
    QImage img = art::Canvas(220, 365);
    QPainter p(&img);
    art::Prepare(p);
    QLinearGradient g(0, 0, 0, 365);
    g.setColorAt(0, kPanelTop);
    g.setColorAt(1, kPanelBottom);
    p.setPen(QPen(kGold, 2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 218, 363), 10, 10);
    // The caption band and the rules between the rows.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(QRectF(6, 6, 208, 26), 6, 6);
    art::FitText(p, QRectF(60, 9, 100, 20), QStringLiteral("音效设置"), art::Sans(), kGold, Qt::black, 2);
    p.setPen(QPen(QColor(214, 176, 92, 90), 1));
    // The rules lie between the rows placed by kRowTop in the dialog: row 0 ends at 40 + 35 = 75,
    // row 1 starts at 96, and the rule is at 88. A row moved there needs its rule moved here.
    for (double y : {88.0, 144.0, 200.0, 250.0, 300.0})
        p.drawLine(QPointF(14, y), QPointF(206, y));
    return img;
}

QImage RowLabel(const QString &text)
{
    QImage img = art::Canvas(91, 35);
    QPainter p(&img);
    art::Prepare(p);
    p.setPen(QPen(QColor(214, 176, 92, 160), 1));
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(QRectF(0.5, 0.5, 90, 34), 6, 6);
    art::FitText(p, QRectF(8, 7, 75, 21), text, art::Sans(), QColor(255, 240, 200), Qt::black, 2);
    return img;
}

// The seat windows' buttons: a dark square with a light sign.
QImage SeatButton(int kind)
{
    QImage img = art::Canvas(17, 16);
    QPainter p(&img);
    art::Prepare(p);
    p.setPen(QPen(QColor(230, 230, 240), 1));
    p.setBrush(QColor(30, 40, 70, 220));
    p.drawRoundedRect(QRectF(0.5, 0.5, 16, 15), 3, 3);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Kind 0 is a cross. The other kinds share the level bar, and kind 1 adds the upright that
    // makes it a plus.
    if (kind == 0) {
        p.drawLine(QPointF(5, 4.5), QPointF(12, 11.5));
        p.drawLine(QPointF(12, 4.5), QPointF(5, 11.5));
    } else {
        p.drawLine(QPointF(4.5, 8), QPointF(12.5, 8));
        if (kind == 1)
            p.drawLine(QPointF(8.5, 4), QPointF(8.5, 12));
    }
    return img;
}

const QHash<QString, std::function<QImage()>> &Catalogue()
{
    static const QHash<QString, std::function<QImage()>> all{
        {QStringLiteral("vos_back"), Background},
        {QStringLiteral("vos_row0"), [] { return RowLabel(QStringLiteral("背景音乐")); }},
        {QStringLiteral("vos_row1"), [] { return RowLabel(QStringLiteral("系统声音")); }},
        {QStringLiteral("vos_row2"), [] { return RowLabel(QStringLiteral("功能声音")); }},
        {QStringLiteral("vos_row3"), [] { return RowLabel(QStringLiteral("方言选择")); }},
        {QStringLiteral("vos_row4"), [] { return RowLabel(QStringLiteral("视频功能")); }},
        {QStringLiteral("seat_close"), [] { return SeatButton(0); }},
        {QStringLiteral("seat_enlarge"), [] { return SeatButton(1); }},
        {QStringLiteral("seat_shrink"), [] { return SeatButton(2); }},
    };
    return all;
}

} // namespace

// Call it on the GUI thread: pixmaps belong there, and the hash has no lock.
QPixmap Picture(const QString &key)
{
    // Images, not pixmaps, outlive the application object safely.
    static QHash<QString, QImage> drawn;
    auto it = drawn.constFind(key);
    if (it == drawn.constEnd()) {
        const auto &all = Catalogue();
        const auto make = all.constFind(key);
        if (make == all.constEnd())
            return {};
        it = drawn.insert(key, (*make)());
    }
    return QPixmap::fromImage(*it);
}

} // namespace VideoArt
