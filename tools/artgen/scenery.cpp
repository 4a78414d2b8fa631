// Compass discs, banners, video window skins and icons, the horse, and the
// wild-tile reveal.
#include "art.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace art {

namespace {

// Paints the table's larger ornaments, each on a new canvas that it returns. The picture functions
// open a painter, call Prepare on it and lay shapes down back to front in pixel coordinates. The
// helpers in the unnamed namespace draw round a given centre and leave their own pen and brush
// set, so callers choose theirs again afterwards. The animation builds on the rest: it takes the
// finished disc as its background and puts the tile, glow, sparkles and caption over it, frame by
// frame, following a table of steps. The wind letters here are read by the compass alone.
const QString kWinds = QStringLiteral("北西南东");  // by seat index 0..3

// Two filled circles, the second at 0.82 of the radius, so what is left of the first is the rim:
// for r = 37.5 the inner disc has radius 30.75 and the rim is 6.75 wide. The outer gradient starts
// up and to the left to suggest light from there. The dark pen stays set for both circles and so
// also draws the line between rim and face.
void Disc(QPainter &p, QPointF c, qreal r, const QColor &rim, const QColor &inner)
{
    QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.3);
    g.setColorAt(0, rim.lighter(150));
    g.setColorAt(1, rim.darker(130));
    p.setPen(QPen(rim.darker(200), 1));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    QRadialGradient in(c, r * 0.82);
    in.setColorAt(0, inner.lighter(120));
    in.setColorAt(1, inner.darker(115));
    p.setBrush(in);
    p.drawEllipse(c, r * 0.82, r * 0.82);
}

// A gold wild tile with the word for wild on it, squeezed to `squeeze`
// of its width as it turns; `showFace` false shows its green back.
void WildTile(QPainter &p, QPointF c, qreal squeeze, bool showFace)
{
    // The floor of 0.06 keeps a tile seen edge-on as a sliver of 3.36 pixels instead of letting it
    // vanish. A squeeze of 0.55 gives 30.8 pixels and 1.0 the full 56. The sign is dropped, so a
    // negative squeeze draws the same tile as a positive one.
    const qreal w = 56 * std::max<qreal>(0.06, std::abs(squeeze)), h = 76;
    const QRectF r(c.x() - w / 2, c.y() - h / 2, w, h);
    p.setPen(QPen(QColor(0x6a, 0x48, 0x10), 1.2));
    if (showFace) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(0xff, 0xf8, 0xd8));
        g.setColorAt(1, QColor(0xf2, 0xd0, 0x70));
        p.setBrush(g);
    } else {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(0x3c, 0xb0, 0x86));
        g.setColorAt(1, QColor(0x0c, 0x4e, 0x39));
        p.setBrush(g);
    }
    // Only the horizontal corner radius follows the squeeze, from 7 at full width to 1.6 at 0.1,
    // so that the corners narrow with the tile.
    p.drawRoundedRect(r, 6 * std::abs(squeeze) + 1, 6);
    // Below 12 pixels, a squeeze of about 0.21, the word would be an unreadable smear and is left
    // out. The test also keeps a scale of zero away from the painter.
    if (showFace && w > 12) {
        p.save();
        p.translate(c);
        // The word is narrowed by scaling the painter about the tile's centre, not by giving it a
        // smaller box, so it keeps its height and looks turned: at 0.55 the 44-pixel box covers
        // 24.2. The saved state puts the caller's coordinates back.
        p.scale(std::abs(squeeze), 1);
        FitText(p, QRectF(-22, -30, 44, 60), QStringLiteral("赖"), Serif(true), QColor(0xc8, 0x1d, 0x25),
                QColor(0xff, 0xf0, 0xa0), 1.5);
        p.restore();
    }
}

// The last stop has no opacity, so the light fades out at radius r without an edge. The middle
// stop takes half the given alpha by integer division: 230 becomes 115 at six tenths of the
// radius.
void Glow(QPainter &p, QPointF c, qreal r, int alpha)
{
    QRadialGradient g(c, r);
    g.setColorAt(0, QColor(255, 250, 200, alpha));
    g.setColorAt(0.6, QColor(255, 210, 80, alpha / 2));
    g.setColorAt(1, QColor(255, 180, 40, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

// Eight points 45 degrees apart, the even ones at r and the odd ones at 0.35 r, join up as a star
// with four long tips; r = 8 puts the inner corners at 2.8.
void Sparkle(QPainter &p, QPointF c, qreal r)
{
    QPainterPath star;
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        const qreal len = i % 2 ? r * 0.35 : r;
        const QPointF pt(c.x() + std::cos(a) * len, c.y() + std::sin(a) * len);
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xfc, 0xe0));
    p.drawPath(star);
}

} // namespace

QImage Compass(int ownSeatIndex)
{
    QImage img = Canvas(77, 77);
    QPainter p(&img);
    Prepare(p);
    const QPointF c(38.5, 38.5);
    Disc(p, c, 37.5, QColor(0x8a, 0x52, 0x24), QColor(0x2a, 0x4a, 0x3a));
    // Rays to the four seats.
    p.setPen(QPen(QColor(0xe8, 0xd2, 0x9a, 160), 1.2));
    // Both rays run on under the letters, which are painted later and cover their ends.
    p.drawLine(QPointF(c.x(), 12), QPointF(c.x(), 65));
    p.drawLine(QPointF(12, c.y()), QPointF(65, c.y()));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe8, 0xd2, 0x9a));
    p.drawEllipse(c, 3, 3);
    // Screen position k (0 bottom, 1 left, 2 top, 3 right) shows the seat
    // whose index is the own index minus k, as the table places players.
    const std::array<QPointF, 4> places{QPointF(c.x(), 62), QPointF(15, c.y()), QPointF(c.x(), 15),
                                        QPointF(62, c.y())};
    for (int k = 0; k < 4; ++k) {
        // Masking with 3 wraps negative differences too: for own index 0 the left place gets -1 &
        // 3 = 3. Own index 2 puts 南 at the bottom, 西 on the left, 北 at the top and 东 on the right.
        const int seat = (ownSeatIndex - k) & 3;
        // The others' winds as large as the disc leaves room for: at 15
        // they shrank with the small table to letters six to nine pixels
        // tall.
        const qreal size = k == 0 ? 21 : 20;
        const QRectF box(places[std::size_t(k)].x() - size / 2, places[std::size_t(k)].y() - size / 2, size, size);
        if (k == 0) {
            p.setPen(QPen(QColor(0xff, 0xd8, 0x4a), 1.2));
            p.setBrush(QColor(0xb0, 0x18, 0x18));
            // The red spot has radius 21 * 0.62 = 13.02 round y = 62, so it reaches 75.02 and just
            // stays inside the disc, which ends at 76. A larger letter or a lower place would push
            // it over the rim.
            p.drawEllipse(box.center(), size * 0.62, size * 0.62);
        }
        FitText(p, box, kWinds.mid(seat, 1), Serif(true),
                k == 0 ? QColor(0xff, 0xf0, 0x90) : QColor(0xf4, 0xe8, 0xc8), QColor(0x20, 0x14, 0x08), 0.8);
    }
    return img;
}

// Zero is the mascot, 2 the promotion, and any other number falls through to the demotion. The
// mascot branch returns early, as it shares nothing with the ribbon pictures but the canvas.
QImage Banner(int which)
{
    QImage img = Canvas(82, 80);
    QPainter p(&img);
    Prepare(p);
    if (which == 0) {
        // The wild-tile mascot: a gold tile with a face and a crown.
        Glow(p, QPointF(41, 44), 40, 160);
        const QRectF tile(20, 18, 42, 58);
        QLinearGradient g(tile.topLeft(), tile.bottomRight());
        g.setColorAt(0, QColor(0xff, 0xf8, 0xd8));
        g.setColorAt(1, QColor(0xf2, 0xc8, 0x5a));
        p.setPen(QPen(QColor(0x6a, 0x48, 0x10), 1.5));
        p.setBrush(g);
        p.drawRoundedRect(tile, 7, 7);
        FitText(p, QRectF(26, 24, 30, 26), QStringLiteral("赖"), Serif(true), QColor(0xc8, 0x1d, 0x25));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x18, 0x10));
        p.drawEllipse(QPointF(33, 57), 2.6, 3.2);
        p.drawEllipse(QPointF(49, 57), 2.6, 3.2);
        p.setPen(QPen(QColor(0xc8, 0x1d, 0x25), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // From 200 degrees through 140 more, anticlockwise, passes six o'clock, so the arc is the
        // lower part of the ellipse: a smile.
        p.drawArc(QRectF(35, 60, 12, 8), 200 * 16, 140 * 16);
        // The crown's foot is at y = 20, two pixels below the tile's top edge, so painting it last
        // makes it sit on the tile.
        QPolygonF crown{{26, 20}, {28, 6}, {35, 14}, {41, 3}, {47, 14}, {54, 6}, {56, 20}};
        p.setPen(QPen(QColor(0x8a, 0x5a, 0x06), 1));
        p.setBrush(QColor(0xff, 0xcc, 0x22));
        p.drawPolygon(crown);
        return img;
    }
    // Demotion (down, cool colours) and promotion (up, warm colours).
    const bool up = which == 2;
    const QColor base = up ? QColor(0xe8, 0x3a, 0x1c) : QColor(0x4a, 0x6a, 0x9a);
    const QRectF ribbon(2, 44, 78, 32);
    QPainterPath arrow;
    // Both arrows fill y = 2 to 44 and stop at the ribbon's top edge. That lets them share one
    // gradient, and the ribbon, painted afterwards, covers the outline where they meet.
    if (up) {
        arrow.moveTo(41, 2);
        arrow.lineTo(66, 26);
        arrow.lineTo(52, 26);
        arrow.lineTo(52, 44);
        arrow.lineTo(30, 44);
        arrow.lineTo(30, 26);
        arrow.lineTo(16, 26);
    } else {
        arrow.moveTo(30, 2);
        arrow.lineTo(52, 2);
        arrow.lineTo(52, 20);
        arrow.lineTo(66, 20);
        arrow.lineTo(41, 44);
        arrow.lineTo(16, 20);
        arrow.lineTo(30, 20);
    }
    arrow.closeSubpath();
    QLinearGradient ag(0, 2, 0, 44);
    ag.setColorAt(0, up ? QColor(0xff, 0xe0, 0x4a) : QColor(0xb8, 0xc8, 0xe0));
    ag.setColorAt(1, up ? QColor(0xff, 0x8a, 0x1a) : QColor(0x6a, 0x84, 0xb0));
    p.setPen(QPen(base.darker(160), 1.2));
    p.setBrush(ag);
    p.drawPath(arrow);
    QLinearGradient rg(ribbon.topLeft(), ribbon.bottomLeft());
    rg.setColorAt(0, base.lighter(130));
    rg.setColorAt(1, base.darker(120));
    p.setBrush(rg);
    p.drawRoundedRect(ribbon, 6, 6);
    FitText(p, ribbon.adjusted(5, 5, -5, -5), up ? QStringLiteral("用户升级") : QStringLiteral("用户降级"),
            Sans(true), Qt::white, base.darker(180), 1.0);
    return img;
}

// The view is given in the pixels of this picture and must be the place where the window later
// puts its video, since the caption strip, the dark screen and the camera mark are all measured
// from it. Its top has to leave room for the caption: more than half the border plus 2, or the
// text box gets no height.
QImage VideoSkin(QSize size, bool small, QRectF view)
{
    QImage img = Canvas(size.width(), size.height(), QColor(0x20, 0x24, 0x2a));
    QPainter p(&img);
    Prepare(p);
    const qreal border = small ? 4 : 5;
    // The caption strip fills what the picture leaves above it.
    const qreal title = view.top();
    const QRectF all(0, 0, size.width(), size.height());
    QLinearGradient frame(all.topLeft(), all.bottomRight());
    frame.setColorAt(0, QColor(0x6a, 0x86, 0xa8));
    frame.setColorAt(0.5, QColor(0x34, 0x4a, 0x66));
    frame.setColorAt(1, QColor(0x1e, 0x2c, 0x40));
    p.fillRect(all, frame);
    QLinearGradient bar(0, 0, 0, title);
    bar.setColorAt(0, QColor(0x8c, 0xb4, 0xe0));
    bar.setColorAt(1, QColor(0x2e, 0x58, 0x8c));
    p.fillRect(QRectF(border, border / 2, all.width() - 2 * border, title - border / 2), bar);
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(QPointF(border, border / 2 + 0.5), QPointF(all.width() - border, border / 2 + 0.5));
    // The picture area, with a faint camera mark where no video runs yet.
    QRadialGradient screen(view.center(), view.width() * 0.7);
    screen.setColorAt(0, QColor(0x24, 0x2c, 0x38));
    screen.setColorAt(1, QColor(0x08, 0x0a, 0x10));
    p.fillRect(view, screen);
    p.setPen(QPen(QColor(0x0a, 0x10, 0x18), 1));
    p.setBrush(Qt::NoBrush);
    // Widened by half a pixel on each side so that the one-pixel line runs round the picture area
    // and not over it.
    p.drawRect(view.adjusted(-0.5, -0.5, 0.5, 0.5));
    // Taking the shorter side keeps the mark in proportion on every skin: a view of 160 by 120
    // gives 21.6, and so a camera body 32.4 wide and 25.92 tall.
    const qreal cam = std::min(view.width(), view.height()) * 0.18;
    const QPointF c = view.center();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3a, 0x46, 0x58));
    p.drawRoundedRect(QRectF(c.x() - cam, c.y() - cam * 0.6, cam * 1.5, cam * 1.2), cam * 0.2, cam * 0.2);
    QPolygonF lens{{c.x() + cam * 0.55, c.y() - cam * 0.15}, {c.x() + cam, c.y() - cam * 0.5},
                   {c.x() + cam, c.y() + cam * 0.5}, {c.x() + cam * 0.55, c.y() + cam * 0.15}};
    p.drawPolygon(lens);
    FitText(p, QRectF(border + 4, border / 2 + 1, title * 2.2, title - border / 2 - 2), QStringLiteral("视频"),
            Sans(true), QColor(0xf0, 0xf6, 0xff));
    return img;
}

// The plate follows the size, the symbol does not: its strokes are fixed offsets from the centre,
// reaching at most 5.5 sideways and 5 up or down. A much smaller size would let them run over the
// plate. The numbers have gaps, and one without a case of its own gets the album.
QImage VideoIcon(int icon, bool lit, QSize size)
{
    QImage img = Canvas(size.width(), size.height());
    QPainter p(&img);
    Prepare(p);
    const QRectF all(0.5, 0.5, size.width() - 1, size.height() - 1);
    QLinearGradient g(all.topLeft(), all.bottomLeft());
    g.setColorAt(0, lit ? QColor(0xff, 0xc8, 0x4a) : QColor(0x5a, 0x84, 0xc0));
    g.setColorAt(1, lit ? QColor(0xd8, 0x6a, 0x10) : QColor(0x22, 0x40, 0x70));
    p.setPen(QPen(lit ? QColor(0x7a, 0x34, 0x04) : QColor(0x10, 0x20, 0x3a), 1));
    p.setBrush(g);
    p.drawRoundedRect(all, 3, 3);
    const QColor ink = lit ? QColor(0x40, 0x14, 0x00) : Qt::white;
    p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = all.center();
    switch (icon) {
    case 0:  // close box
        p.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
        p.drawLine(c + QPointF(-3.5, 3.5), c + QPointF(3.5, -3.5));
        break;
    case 1:  // enlarge: a magnifier with a plus
        p.drawEllipse(c + QPointF(-1.2, -1.2), 3.4, 3.4);
        p.drawLine(c + QPointF(1.3, 1.3), c + QPointF(4.5, 4.2));
        // A thinner pen, as the plus has to fit inside a lens only 3.4 in radius; it is centred on
        // the lens, not on the icon.
        p.setPen(QPen(ink, 1.0));
        p.drawLine(c + QPointF(-3, -1.2), c + QPointF(0.6, -1.2));
        p.drawLine(c + QPointF(-1.2, -3), c + QPointF(-1.2, 0.6));
        break;
    case 2:  // photo: a camera
        p.drawRoundedRect(QRectF(c.x() - 5, c.y() - 2.5, 10, 6.5), 1, 1);
        p.drawLine(c + QPointF(-2, -2.5), c + QPointF(-1, -4));
        p.drawLine(c + QPointF(-1, -4), c + QPointF(1.5, -4));
        p.drawEllipse(c + QPointF(0, 0.7), 1.8, 1.8);
        break;
    case 3:  // own video on or off: a film camera
        p.drawRect(QRectF(c.x() - 5.5, c.y() - 2.5, 7, 5.5));
        p.drawPolygon(QPolygonF{c + QPointF(1.5, 0.2), c + QPointF(5.5, -2.5), c + QPointF(5.5, 3)});
        break;
    case 8:  // a person
        // The figure is a solid shape, so the ink moves from the pen to the brush.
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c + QPointF(0, -2.4), 2.2, 2.2);
        p.drawChord(QRectF(c.x() - 4.5, c.y() + 0.6, 9, 8), 0, 180 * 16);
        break;
    case 10:  // microphone
        p.drawRoundedRect(QRectF(c.x() - 1.6, c.y() - 5, 3.2, 6), 1.6, 1.6);
        p.drawArc(QRectF(c.x() - 3.5, c.y() - 3, 7, 6), 200 * 16, 140 * 16);
        p.drawLine(c + QPointF(0, 3), c + QPointF(0, 5));
        break;
    case 11:  // speaker
        p.drawPolygon(QPolygonF{c + QPointF(-5, -1.5), c + QPointF(-2.5, -1.5), c + QPointF(0.5, -4.5),
                                c + QPointF(0.5, 4.5), c + QPointF(-2.5, 1.5), c + QPointF(-5, 1.5)});
        // A negative start angle is allowed: from -60 to 60 degrees the arc bulges to the right,
        // like sound leaving the speaker.
        p.drawArc(QRectF(c.x() - 1, c.y() - 3, 5, 6), -60 * 16, 120 * 16);
        break;
    case 12:  // settings: a cog
        p.drawEllipse(c, 2.8, 2.8);
        for (int i = 0; i < 6; ++i) {
            const qreal a = i * M_PI / 3;
            p.drawLine(c + QPointF(std::cos(a) * 3.2, std::sin(a) * 3.2),
                       c + QPointF(std::cos(a) * 5, std::sin(a) * 5));
        }
        break;
    default:  // photo album: two overlapping pictures
        p.drawRect(QRectF(c.x() - 3, c.y() - 4.5, 8, 6.5));
        // The front picture is filled with an opaque colour so that it hides the corner of the one
        // behind; with the empty brush set above, both outlines would cross.
        p.setBrush(lit ? QColor(0xff, 0xe6, 0xa0) : QColor(0x22, 0x40, 0x70));
        p.drawRect(QRectF(c.x() - 5.5, c.y() - 2, 8, 6.5));
        p.drawLine(c + QPointF(-4.5, 3.5), c + QPointF(-2, 1));
        p.drawLine(c + QPointF(-2, 1), c + QPointF(1.5, 3.5));
        break;
    }
    return img;
}

QImage Horse()
{
    QImage img = Canvas(140, 105);
    QPainter p(&img);
    Prepare(p);
    const QRectF all(1, 1, 138, 103);
    QLinearGradient bg(all.topLeft(), all.bottomLeft());
    bg.setColorAt(0, QColor(0xff, 0xf2, 0xc8));
    bg.setColorAt(1, QColor(0xf0, 0xc8, 0x70));
    p.setPen(QPen(QColor(0x8a, 0x4a, 0x10), 2));
    p.setBrush(bg);
    p.drawRoundedRect(all, 12, 12);
    // A horse's head and neck, facing left.
    p.save();
    // The horse is drawn in its own coordinates, shrunk a little and moved. Its rightmost control
    // point, x = 88, lands at 6 + 88 * 0.96 = 90.48, clear of the characters, whose boxes start at
    // 92. These are placed in picture coordinates, hence the restore before them.
    p.translate(6, 4);
    p.scale(0.96, 0.96);
    QPainterPath head;
    head.moveTo(28, 96);
    head.lineTo(76, 96);
    head.cubicTo(84, 78, 88, 56, 80, 40);
    head.cubicTo(76, 24, 66, 12, 54, 10);
    head.lineTo(50, 0);
    head.lineTo(43, 11);
    head.cubicTo(30, 18, 20, 32, 12, 46);
    head.cubicTo(7, 52, 10, 60, 18, 60);
    head.cubicTo(26, 60, 34, 54, 42, 52);
    head.cubicTo(46, 66, 30, 80, 28, 96);
    head.closeSubpath();
    QLinearGradient coat(0, 0, 90, 96);
    coat.setColorAt(0, QColor(0xb0, 0x6a, 0x2a));
    coat.setColorAt(1, QColor(0x5a, 0x2c, 0x0c));
    p.setPen(QPen(QColor(0x3a, 0x1a, 0x06), 1.5));
    p.setBrush(coat);
    p.drawPath(head);
    // Mane along the neck.
    QPainterPath mane;
    mane.moveTo(54, 10);
    // Each turn adds an outer and an inner corner 12 pixels further down, from (66, 16) to (85,
    // 82), which gives the ragged edge. The closing curve then runs back up the neck to the
    // starting point.
    for (int i = 0; i < 6; ++i) {
        mane.lineTo(66 + i * 3.4, 16 + i * 12);
        mane.lineTo(70 + i * 3.0, 22 + i * 12);
    }
    mane.lineTo(80, 86);
    mane.cubicTo(88, 60, 84, 30, 54, 10);
    p.setBrush(QColor(0x2a, 0x12, 0x04));
    p.drawPath(mane);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(38, 30), 4, 3.5);
    p.setBrush(QColor(0x10, 0x08, 0x02));
    p.drawEllipse(QPointF(37, 30.5), 2.4, 2.6);
    p.drawEllipse(QPointF(15, 52), 1.8, 1.4);
    p.setPen(QPen(QColor(0x3a, 0x1a, 0x06), 1.2));
    p.drawLine(QPointF(22, 58), QPointF(30, 56));
    // Bridle.
    p.setPen(QPen(QColor(0xc8, 0x1d, 0x25), 2.2));
    p.drawLine(QPointF(20, 44), QPointF(52, 24));
    p.drawLine(QPointF(24, 56), QPointF(46, 50));
    p.restore();
    // "Dealer buys horses", in two characters down the right.
    FitText(p, QRectF(92, 12, 38, 40), QStringLiteral("买"), Serif(true), QColor(0xc8, 0x1d, 0x25),
            QColor(0xff, 0xf6, 0xd8), 1.5);
    FitText(p, QRectF(92, 54, 38, 40), QStringLiteral("马"), Serif(true), QColor(0xc8, 0x1d, 0x25),
            QColor(0xff, 0xf6, 0xd8), 1.5);
    return img;
}

QImage WildTileDisc()
{
    QImage img = Canvas(150, 143);
    QPainter p(&img);
    Prepare(p);
    const QPointF c(75, 71.5);
    // Seventeen stops alternate orange and red around the circle. The first and the last lie at
    // the same angle and both have even numbers, so both are orange and no seam shows there; an
    // odd count of steps would put red against orange.
    QConicalGradient rays(c, 0);
    for (int i = 0; i <= 16; ++i)
        rays.setColorAt(i / 16.0, i % 2 ? QColor(0xd8, 0x2a, 0x1a) : QColor(0xf6, 0x8a, 0x1c));
    p.setPen(QPen(QColor(0x7a, 0x10, 0x06), 1.5));
    p.setBrush(rays);
    p.drawEllipse(c, 70, 70);
    QRadialGradient centre(c, 56);
    centre.setColorAt(0, QColor(0xff, 0xf0, 0xa0));
    centre.setColorAt(0.7, QColor(0xff, 0xc0, 0x40, 200));
    centre.setColorAt(1, QColor(0xff, 0x90, 0x20, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(centre);
    p.drawEllipse(c, 56, 56);
    return img;
}

std::vector<AnimationFrame> WildTileAnimation()
{
    // Thirteen frames, 3.5 s in all: the wild tile turns over, flashes,
    // and the word for a run of wild tiles appears. The hand waits for the
    // whole of it (its frames queue behind it, the dealer's first turn
    // too), so it is kept short. Every frame paints the
    // whole disc, so each one covers the one before; the flash reaches past
    // the disc and is cleared away after it shows.
    struct Step {
        // Keep these multiples of 10: the GIF stores hundredths of a second, and the program
        // divides by 10 in integers, so 250 becomes 25 but 255 would too.
        int delayMs;
        // Passed to WildTile as the share of full width. The turn runs 1.0, 0.55, 0.1 and back,
        // and the side shown changes at 0.1, where the tile is a strip 5.6 pixels wide and the
        // swap goes unnoticed.
        qreal squeeze;
        bool face;
        int glow;       // 0 none, else glow radius
        int caption;    // 0 none, 1 small, 2 large
        int sparkles;   // 0 none, 1 or 2 a set
        // Swaps the disc for a burst and also marks the frame for clearing, because later frames
        // do not reach as far as its spikes.
        bool flash;
    };
    // The count is part of the type. A row too many does not compile, but a row too few does, and
    // leaves a zeroed step at the end: a thin sliver of the tile's back with no delay.
    const std::array<Step, 13> steps{{
        {400, 1.0, false, 0, 0, 0, false},
        {250, 0.55, false, 0, 0, 0, false},
        {100, 0.1, true, 0, 0, 0, false},
        {250, 0.55, true, 0, 0, 0, false},
        {100, 1.0, true, 52, 0, 0, false},
        {100, 1.0, true, 0, 0, 0, true},
        {400, 1.0, true, 56, 1, 0, false},
        {100, 1.0, true, 64, 1, 1, false},
        {200, 1.0, true, 50, 1, 2, false},
        {600, 1.0, true, 58, 2, 1, false},
        {100, 1.0, true, 58, 2, 2, false},
        {100, 1.0, true, 62, 2, 1, false},
        {800, 1.0, true, 56, 2, 0, false},
    }};
    // Painted once and reused, as the background is the same in each frame that shows it. The
    // frames' canvas has the same size, so it goes in at the origin.
    const QImage disc = WildTileDisc();
    const QPointF c(75, 71.5);
    std::vector<AnimationFrame> frames;
    for (const Step &s : steps) {
        QImage img = Canvas(150, 143);
        QPainter p(&img);
        Prepare(p);
        if (s.flash) {
            QPainterPath burst;
            for (int i = 0; i < 24; ++i) {
                const qreal a = i * M_PI / 12;
                const qreal len = i % 2 ? 34 : 74;
                // Twelve spikes alternate with inner corners at 34. Flattening by 0.95 brings the
                // vertical spikes to 70.3, inside the 71.5 pixels between centre and edge; at the
                // full 74 their tips would be cut off. The white circle of radius 40 then hides
                // the inner corners.
                const QPointF pt(c.x() + std::cos(a) * len, c.y() + std::sin(a) * len * 0.95);
                if (i == 0)
                    burst.moveTo(pt);
                else
                    burst.lineTo(pt);
            }
            burst.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xff, 0xf6, 0x9a));
            p.drawPath(burst);
            p.setBrush(Qt::white);
            p.drawEllipse(c, 40, 40);
        } else {
            p.drawImage(0, 0, disc);
            if (s.glow)
                Glow(p, c - QPointF(0, s.caption ? 8 : 0), s.glow, 230);
        }
        // The tile moves up to make room for the caption. With the large one its centre is at 57.5
        // and its lower edge at 95.5, just above the text box at 96; with the small one the edge
        // is at 101.5 and the box starts at 104.
        const QPointF tileCentre = c - QPointF(0, s.caption == 2 ? 14 : s.caption ? 8 : 0);
        WildTile(p, tileCentre, s.squeeze, s.face);
        if (s.caption) {
            const QRectF box = s.caption == 2 ? QRectF(33, 96, 84, 34) : QRectF(47, 104, 56, 24);
            FitText(p, box, QStringLiteral("连赖"), Sans(true), QColor(0xff, 0xf0, 0x40), QColor(0x8a, 0x06, 0x06),
                    2.0);
        }
        if (s.sparkles) {
            const std::array<QPointF, 4> a{QPointF(34, 40), QPointF(116, 34), QPointF(28, 98), QPointF(120, 100)};
            const std::array<QPointF, 4> b{QPointF(46, 24), QPointF(104, 22), QPointF(22, 70), QPointF(128, 70)};
            // Steps that switch between the two sets make the stars seem to twinkle, since no
            // place is in both.
            for (const QPointF &pt : s.sparkles == 1 ? a : b)
                Sparkle(p, pt, 8);
        }
        // Painting ends before the image is copied into the list, so the copy is taken from a
        // finished picture that no painter still holds.
        p.end();
        frames.push_back({img, s.delayMs, s.flash});
    }
    return frames;
}

} // namespace art
