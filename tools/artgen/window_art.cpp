// The pictures of the table window itself: its background, frame, panels,
// marks and the hand pointer, drawn here once at build time and filed by
// name, so the client only reads them.
#include "art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace art {

namespace {

// Colours of the table.
const QColor kFeltLight(46, 128, 78);
const QColor kFeltDark(14, 66, 38);
const QColor kWoodLight(122, 74, 38);
const QColor kWoodDark(54, 30, 14);
const QColor kGold(214, 176, 92);
const QColor kInk(28, 22, 16);

QFont CaptionFont(double pixelSize, bool bold = true)
{
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")});
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setBold(bold);
    return f;
}

// Text centred in `box`, with a dark rim so it reads on any background.
void Caption(QPainter &p, const QRectF &box, const QString &text, double pixelSize, const QColor &fill,
             const QColor &rim = QColor(0, 0, 0, 160))
{
    QPainterPath path;
    const QFont font = CaptionFont(pixelSize);
    path.addText(0, 0, font, text);
    const QRectF b = path.boundingRect();
    path.translate(box.center() - b.center());
    p.save();
    p.setPen(QPen(rim, std::max(1.0, pixelSize / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

// Woven felt: a soft light in the middle, darker towards the rim, and a
// fine cloth pattern that keeps large areas from looking flat.
void Felt(QPainter &p, const QRectF &area, QPointF centre, double radius)
{
    QRadialGradient g(centre, radius);
    g.setColorAt(0.0, kFeltLight);
    g.setColorAt(0.65, QColor(30, 100, 58));
    g.setColorAt(1.0, kFeltDark);
    p.fillRect(area, g);

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(255, 255, 255, 9), 1));
    for (int d = -int(area.height()); d < int(area.width()); d += 4)
        p.drawLine(QPointF(area.left() + d, area.top()), QPointF(area.left() + d + area.height(), area.bottom()));
    p.setPen(QPen(QColor(0, 0, 0, 12), 1));
    for (int d = 0; d < int(area.width() + area.height()); d += 4)
        p.drawLine(QPointF(area.left() + d, area.top()), QPointF(area.left() + d - area.height(), area.bottom()));
    p.restore();
}

// The darker band along an edge of the table where a player's panel sits.
void Band(QPainter &p, const QRectF &band, bool top)
{
    QLinearGradient g(band.topLeft(), band.bottomLeft());
    const QColor deep(6, 30, 18, 200), clear(6, 30, 18, 0);
    g.setColorAt(0.0, top ? deep : clear);
    g.setColorAt(1.0, top ? clear : deep);
    p.fillRect(band, g);
}

// The wooden console under the own seat.
void Console(QPainter &p, const QRectF &r, double scale)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, QColor(72, 42, 20));
    g.setColorAt(0.12, QColor(96, 58, 28));
    g.setColorAt(1.0, QColor(40, 22, 10));
    p.fillRect(r, g);
    // Wood grain.
    p.save();
    for (int i = 0; i < 40; ++i) {
        const double y = r.top() + 6 * scale + i * (r.height() - 8 * scale) / 40.0;
        QPainterPath grain;
        grain.moveTo(r.left(), y);
        for (double x = r.left(); x <= r.right(); x += 32 * scale)
            grain.quadTo(x + 16 * scale, y + std::sin((x + i * 37) / (70 * scale)) * 2.5 * scale, x + 32 * scale, y);
        p.setPen(QPen(QColor(20, 10, 4, 26 + (i % 3) * 8), 1));
        p.drawPath(grain);
    }
    p.restore();
    // A brass edge between the cloth and the console.
    p.setPen(QPen(kGold, 2 * scale));
    p.drawLine(QPointF(r.left(), r.top() + scale), QPointF(r.right(), r.top() + scale));
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.drawLine(QPointF(r.left(), r.top() + 2.5 * scale), QPointF(r.right(), r.top() + 2.5 * scale));
}

QImage TableBackground(bool plain)
{
    // The plain background serves the small layout (800 x 600 inside the
    // top-left corner); the table picture serves the full one.
    const double s = plain ? 0.78125 : 1.0;
    QImage img = Canvas(1024, 768);
    QPainter p(&img);
    Prepare(p);
    const QRectF area(0, 0, 1024, 768);
    Felt(p, area, QPointF(512 * s, 384 * s), 620 * s);
    Band(p, QRectF(0, 0, 1024, 118 * s), true);
    // The playing field: a stitched border round the walls and rivers.
    const QRectF field(132 * s, 122 * s, 760 * s, 520 * s);
    const double corner = 36 * s;
    p.setPen(QPen(QColor(0, 0, 0, 60), 6 * s));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(field.adjusted(2 * s, 3 * s, 2 * s, 3 * s), corner, corner);
    p.setPen(QPen(QColor(230, 200, 120, plain ? 60 : 90), 2, Qt::DashLine));
    p.drawRoundedRect(field, corner, corner);
    if (!plain) {
        // A quiet emblem in the middle, below where the table's rules are
        // written before the deal: a ring under the words would show
        // through them. It carries no winds; the compass shows those,
        // turned to the own seat.
        p.setPen(QPen(QColor(230, 200, 120, 60), 1));
        p.drawRoundedRect(field.adjusted(7, 7, -7, -7), 30, 30);

        const QPointF c(512, 440);
        QRadialGradient glow(c, 120);
        glow.setColorAt(0.0, QColor(255, 255, 220, 34));
        glow.setColorAt(1.0, QColor(255, 255, 220, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, 120, 120);
        p.setPen(QPen(QColor(230, 200, 120, 70), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 60, 60);
        p.drawEllipse(c, 54, 54);
        QPolygonF diamond({c + QPointF(0, -42), c + QPointF(42, 0), c + QPointF(0, 42), c + QPointF(-42, 0)});
        p.drawPolygon(diamond);
    }
    Console(p, QRectF(0, 650 * s, 1024, 768 - 650 * s), s);
    // A soft shade at the very edges.
    QLinearGradient left(0, 0, 24, 0);
    left.setColorAt(0, QColor(0, 0, 0, 90));
    left.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, 0, 24, 650 * s), left);
    QLinearGradient right(1024 * s, 0, 1024 * s - 24, 0);
    right.setColorAt(0, QColor(0, 0, 0, 90));
    right.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(1024 * s - 24, 0, 24, 650 * s), right);
    return img;
}

// The window frame: eight cuts are taken from this picture (corners of
// 8 x 20 and 8 x 8 pixels, edges stretched between them).
QImage Skin()
{
    QImage img = Canvas(46, 220);
    QPainter p(&img);
    Prepare(p);
    QLinearGradient wood(0, 0, 46, 0);
    wood.setColorAt(0, kWoodDark);
    wood.setColorAt(0.5, kWoodLight);
    wood.setColorAt(1, kWoodDark);
    p.fillRect(img.rect(), wood);
    // Left and right edges: darker towards the inside.
    QLinearGradient inL(0, 0, 8, 0);
    inL.setColorAt(0, QColor(110, 68, 34));
    inL.setColorAt(1, QColor(44, 24, 10));
    p.fillRect(QRectF(0, 0, 8, 220), inL);
    QLinearGradient inR(46, 0, 38, 0);
    inR.setColorAt(0, QColor(110, 68, 34));
    inR.setColorAt(1, QColor(44, 24, 10));
    p.fillRect(QRectF(38, 0, 8, 220), inR);
    // The caption strip.
    QLinearGradient cap(0, 0, 0, 20);
    cap.setColorAt(0, QColor(128, 80, 40));
    cap.setColorAt(0.5, QColor(84, 48, 22));
    cap.setColorAt(1, QColor(52, 28, 12));
    p.fillRect(QRectF(0, 0, 46, 20), cap);
    p.setPen(QPen(kGold, 1));
    p.drawLine(QPointF(0, 19.5), QPointF(46, 19.5));
    p.setPen(QPen(QColor(255, 230, 170, 90), 1));
    p.drawLine(QPointF(0, 0.5), QPointF(46, 0.5));
    // The bottom edge.
    QLinearGradient bottom(0, 212, 0, 220);
    bottom.setColorAt(0, QColor(44, 24, 10));
    bottom.setColorAt(1, QColor(100, 60, 30));
    p.fillRect(QRectF(0, 212, 46, 8), bottom);
    p.setPen(QPen(kGold, 1));
    p.drawLine(QPointF(0, 212.5), QPointF(46, 212.5));
    return img;
}

// A rounded plaque with a caption, for the small panels of the table.
QImage Plaque(int w, int h, const QString &text, const QColor &top, const QColor &bottom, const QColor &ink,
              double textSize)
{
    QImage img = Canvas(w, h);
    QPainter p(&img);
    Prepare(p);
    const QRectF r = QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(kGold, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, h / 4.0, h / 4.0);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.drawLine(QPointF(r.left() + h / 4.0, r.top() + 1.5), QPointF(r.right() - h / 4.0, r.top() + 1.5));
    if (!text.isEmpty())
        Caption(p, r.adjusted(3, 2, -3, -2), text, textSize, ink);
    return img;
}

// A plaque that the table writes a number on (the multipliers): the
// caption keeps to the left part, the right part from `numberLeft` on is
// left clear for the number, so that two digits lie beside the caption,
// not over it.
QImage NumberPlaque(int w, int h, int numberLeft, const QString &caption, const QColor &top, const QColor &bottom,
                    const QColor &ink, double textSize)
{
    QImage img = Plaque(w, h, QString(), top, bottom, ink, 0);
    QPainter p(&img);
    Prepare(p);
    Caption(p, QRectF(3, 2, numberLeft - 6, h - 4), caption, textSize, ink);
    return img;
}

// The strip under the table's place name and the two quick-phrase
// buttons, which write their own captions over it: drawn here, they
// shrank with the small table until they no longer read.
QImage LocationStrip()
{
    return Plaque(394, 39, QString(), QColor(20, 40, 30, 200), QColor(4, 14, 8, 200), Qt::white, 0);
}

QImage WildTilePanel(const QString &title)
{
    QImage img = Canvas(74, 130);
    QPainter p(&img);
    Prepare(p);
    const QRectF r(1, 1, 72, 128);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(70, 40, 18, 235));
    g.setColorAt(1, QColor(30, 16, 6, 235));
    p.setPen(QPen(kGold, 2));
    p.setBrush(g);
    p.drawRoundedRect(r, 8, 8);
    Caption(p, QRectF(4, 6, 66, 40), title, 20, kGold);
    // The tile sits in the well below the title.
    p.setPen(QPen(QColor(0, 0, 0, 140), 1));
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(QRectF(16, 55, 42, 64), 4, 4);
    return img;
}

QImage TileFace(int w, int h, bool back)
{
    QImage img = Canvas(w, h);
    QPainter p(&img);
    Prepare(p);
    const QRectF body(0.5, 0.5, w - 1.0, h - 1.0);
    // Thickness first, then the face.
    p.setPen(Qt::NoPen);
    p.setBrush(back ? QColor(18, 96, 60) : QColor(170, 150, 110));
    p.drawRoundedRect(body, 5, 5);
    const QRectF face = body.adjusted(0, 0, -2, -4);
    QLinearGradient g(face.topLeft(), face.bottomRight());
    if (back) {
        g.setColorAt(0, QColor(52, 160, 104));
        g.setColorAt(1, QColor(26, 118, 74));
    } else {
        g.setColorAt(0, QColor(255, 253, 244));
        g.setColorAt(1, QColor(230, 224, 204));
    }
    p.setBrush(g);
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.drawRoundedRect(face, 5, 5);
    return img;
}

// The program's icon: a tile standing up with a red mark on its face.
QImage Icon()
{
    QImage img = Canvas(32, 32);
    QPainter p(&img);
    Prepare(p);
    p.drawImage(QPointF(5, 1), TileFace(22, 30, false));
    Caption(p, QRectF(6, 3, 18, 22), QStringLiteral("中"), 17, QColor(200, 30, 20));
    return img;
}

QImage Frame(int w, int h)
{
    // A gilt picture frame with an open middle for the portrait or the
    // video of a seat.
    QImage img = Canvas(w, h);
    QPainter p(&img);
    Prepare(p);
    QPainterPath outer, inner;
    outer.addRoundedRect(QRectF(1, 1, w - 2, h - 2), 10, 10);
    inner.addRoundedRect(QRectF(7, 7, w - 14, h - 14), 6, 6);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(240, 210, 130));
    g.setColorAt(0.5, QColor(160, 110, 40));
    g.setColorAt(1, QColor(240, 200, 110));
    p.setPen(QPen(QColor(60, 36, 10), 1));
    p.setBrush(g);
    p.drawPath(outer.subtracted(inner));
    return img;
}

QImage Strip(int w, int h)
{
    QImage img = Canvas(w, h);
    QPainter p(&img);
    Prepare(p);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(80, 80, 86));
    g.setColorAt(1, QColor(24, 24, 28));
    p.setPen(QPen(QColor(0, 0, 0, 180), 1));
    p.setBrush(g);
    p.drawRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0));
    return img;
}

QImage ReadyMark()
{
    // A round seal: a check over the word for "ready". The table shows
    // it at 41 x 49, under a third of this size: the word takes the lower
    // third, large enough to read there (drawn 26 high under a seal of the
    // whole width it shrank to letters seven pixels tall).
    QImage img = Canvas(142, 158);
    QPainter p(&img);
    Prepare(p);
    const QPointF c(71, 48);
    QRadialGradient g(c + QPointF(-12, -13), 54);
    g.setColorAt(0, QColor(255, 120, 100));
    g.setColorAt(1, QColor(170, 20, 20));
    p.setPen(QPen(QColor(255, 230, 160), 5));
    p.setBrush(g);
    p.drawEllipse(c, 42, 42);
    QPainterPath check;
    check.moveTo(49, 49);
    check.lineTo(65, 66);
    check.lineTo(94, 30);
    p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(check);
    Caption(p, QRectF(2, 104, 138, 54), QStringLiteral("准备"), 46, QColor(255, 236, 160));
    return img;
}

QImage Compass()
{
    QImage img = Canvas(77, 77);
    QPainter p(&img);
    Prepare(p);
    const QPointF c(38.5, 38.5);
    QRadialGradient g(c, 38);
    g.setColorAt(0, QColor(250, 236, 200));
    g.setColorAt(1, QColor(170, 130, 70));
    p.setPen(QPen(kWoodDark, 2));
    p.setBrush(g);
    p.drawEllipse(c, 36.5, 36.5);
    const QString winds[4] = {QStringLiteral("东"), QStringLiteral("南"), QStringLiteral("西"),
                              QStringLiteral("北")};
    const QPointF at[4] = {c + QPointF(0, 24), c + QPointF(24, 0), c + QPointF(0, -24), c + QPointF(-24, 0)};
    for (int i = 0; i < 4; ++i)
        Caption(p, QRectF(at[i] - QPointF(10, 10), QSizeF(20, 20)), winds[i], 15, kInk, QColor(0, 0, 0, 0));
    return img;
}

// The dealer marker beside the dealer's wind: a red seal with 庄 on it.
QImage DealerMarker()
{
    QImage img = Canvas(32, 32);
    QPainter p(&img);
    Prepare(p);
    const QPointF c(16, 16);
    QRadialGradient g(c - QPointF(4, 4), 18);
    g.setColorAt(0, QColor(236, 70, 50));
    g.setColorAt(1, QColor(140, 16, 12));
    p.setPen(QPen(kGold, 2));
    p.setBrush(g);
    p.drawEllipse(c, 14.5, 14.5);
    Caption(p, QRectF(4, 4, 24, 24), QStringLiteral("庄"), 19, QColor(255, 236, 160));
    return img;
}

QImage Clock()
{
    QImage img = Plaque(81, 38, QString(), QColor(40, 40, 40, 220), QColor(8, 8, 8, 220), Qt::white, 0);
    QPainter p(&img);
    Prepare(p);
    const QPointF c(20, 19);
    p.setPen(QPen(kGold, 2));
    p.setBrush(QColor(250, 245, 230));
    p.drawEllipse(c, 13, 13);
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(0, -9));
    p.drawLine(c, c + QPointF(6, 3));
    return img;
}

QImage SmallDie()
{
    QImage img = Canvas(24, 24);
    QPainter p(&img);
    Prepare(p);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 20, 20));
    p.drawEllipse(QPointF(12, 12), 4, 4);
    return img;
}

QImage ShowVideo()
{
    QImage img = Canvas(16, 14);
    QPainter p(&img);
    Prepare(p);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(255, 214, 90));
    p.drawRoundedRect(QRectF(0.5, 2.5, 11, 9), 2, 2);
    p.drawPolygon(QPolygonF({QPointF(11.5, 7), QPointF(15.5, 3.5), QPointF(15.5, 10.5)}));
    return img;
}

// The caption buttons of the frame: normal, hover, pressed.
QImage CaptionButton(bool close, int state)
{
    QImage img = Canvas(16, 16);
    QPainter p(&img);
    Prepare(p);
    const QColor hover = close ? QColor(200, 50, 40) : QColor(150, 100, 50);
    const QColor face = state == 0 ? QColor(96, 58, 28) : state == 1 ? hover : QColor(60, 30, 14);
    p.setPen(QPen(kGold, 1));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.setPen(QPen(QColor(255, 240, 210), 2, Qt::SolidLine, Qt::RoundCap));
    const double o = state == 2 ? 0.5 : 0.0;
    if (close) {
        p.drawLine(QPointF(5 + o, 5 + o), QPointF(11 + o, 11 + o));
        p.drawLine(QPointF(11 + o, 5 + o), QPointF(5 + o, 11 + o));
    } else {
        p.drawLine(QPointF(4.5 + o, 11 + o), QPointF(11.5 + o, 11 + o));
    }
    return img;
}

QImage Pointer()
{
    // An arrow with a gold body and a dark rim, hot spot at the tip.
    QImage img = Canvas(32, 32);
    QPainter p(&img);
    Prepare(p);
    QPainterPath arrow;
    arrow.moveTo(2, 2);
    arrow.lineTo(2, 24);
    arrow.lineTo(8, 18.5);
    arrow.lineTo(12.5, 28);
    arrow.lineTo(16.5, 26);
    arrow.lineTo(12, 17);
    arrow.lineTo(20, 17);
    arrow.closeSubpath();
    p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient g(2, 2, 16, 26);
    g.setColorAt(0, QColor(255, 236, 160));
    g.setColorAt(1, QColor(200, 140, 40));
    p.setBrush(g);
    p.drawPath(arrow);
    return img;
}

// The board of a pop-up window: a wooden frame with a gold line inside it
// round a dark cloth.
void Board(QPainter &p, const QRectF &r, double frame)
{
    QLinearGradient wood(r.topLeft(), r.bottomRight());
    wood.setColorAt(0, kWoodLight);
    wood.setColorAt(0.5, kWoodDark);
    wood.setColorAt(1, kWoodLight);
    p.fillRect(r, wood);
    const QRectF cloth = r.adjusted(frame, frame, -frame, -frame);
    Felt(p, cloth, cloth.center(), std::max(cloth.width(), cloth.height()) * 0.75);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 1));
    p.drawRect(cloth.adjusted(-0.5, -0.5, 0.5, 0.5));
    p.setPen(QPen(QColor(0, 0, 0, 140), 1));
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

// A sunken cell of a board, where a list or a picture sits.
void Cell(QPainter &p, const QRectF &r)
{
    p.save();
    p.setPen(QPen(QColor(230, 200, 120, 150), 1));
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.restore();
}

// The minimise or close mark of a board.
void Mark(QPainter &p, const QRectF &r, bool close)
{
    p.save();
    p.setPen(QPen(kGold, 1));
    p.setBrush(QColor(96, 58, 28));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(QPen(QColor(255, 240, 210), 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = r.center();
    const double a = std::min(r.width(), r.height()) * 0.22;
    if (close) {
        p.drawLine(c + QPointF(-a, -a), c + QPointF(a, a));
        p.drawLine(c + QPointF(a, -a), c + QPointF(-a, a));
    } else {
        p.drawLine(c + QPointF(-a * 1.2, a), c + QPointF(a * 1.2, a));
    }
    p.restore();
}

// A title plaque at the top centre of a board, with a gold knot on either
// side.
void Ornament(QPainter &p, const QRectF &r, const QString &title)
{
    p.save();
    for (const double side : {-1.0, 1.0}) {
        const QPointF knot(r.center().x() + side * (r.width() / 2 + 10), r.center().y());
        QPolygonF diamond({knot + QPointF(0, -6), knot + QPointF(6, 0), knot + QPointF(0, 6), knot + QPointF(-6, 0)});
        p.setPen(QPen(kWoodDark, 1));
        p.setBrush(kGold);
        p.drawPolygon(diamond);
        p.setPen(QPen(kGold, 1.5));
        p.drawLine(knot + QPointF(side * 8, 0), knot + QPointF(side * 40, 0));
    }
    p.restore();
    // The title fills the plaque: the hero board shrinks with the small
    // table, and at seven tenths of the plaque its letters came out eight
    // pixels tall there.
    const QImage plaque =
        Plaque(int(r.width()), int(r.height()), title, QColor(150, 40, 30), QColor(80, 16, 10), kGold, r.height() * 0.85);
    p.drawImage(r.topLeft(), plaque);
}

// The Score window: four columns (avatar and name, the sheet's lines, the
// final amount) parted by wooden bars, under a band with the title and the
// window's two marks.
QImage ScoreBoard()
{
    QImage img = Canvas(640, 480);
    QPainter p(&img);
    Prepare(p);
    Board(p, QRectF(0, 0, 640, 480), 3);
    QLinearGradient band(0, 0, 0, 26);
    band.setColorAt(0, QColor(128, 80, 40));
    band.setColorAt(1, QColor(52, 28, 12));
    p.fillRect(QRectF(3, 3, 634, 23), band);
    p.setPen(QPen(kGold, 1));
    p.drawLine(QPointF(3, 26.5), QPointF(637, 26.5));
    Ornament(p, QRectF(266, 4, 108, 20), QStringLiteral("战绩板"));
    for (int i = 0; i < 4; ++i) {
        const double x = 5 + 160 * i;
        Cell(p, QRectF(x, 29, 150, 54));
        Cell(p, QRectF(x, 85, 150, 334));
        Cell(p, QRectF(x, 421, 150, 55));
        if (i == 0)
            continue;
        const QRectF bar(160 * i - 3, 27, 6, 450);
        QLinearGradient wood(bar.topLeft(), bar.topRight());
        wood.setColorAt(0, kWoodDark);
        wood.setColorAt(0.5, kWoodLight);
        wood.setColorAt(1, kWoodDark);
        p.fillRect(bar, wood);
        p.setPen(QPen(kGold, 1));
        p.drawLine(bar.topLeft() + QPointF(0.5, 0), bar.bottomLeft() + QPointF(0.5, 0));
        p.drawLine(bar.topRight() - QPointF(0.5, 0), bar.bottomRight() - QPointF(0.5, 0));
    }
    // The window is one pixel narrower than the picture; the close mark
    // sits inside it.
    Mark(p, QRectF(596, 6, 17, 17), false);
    Mark(p, QRectF(618, 6, 17, 17), true);
    return img;
}

// The hero board: the hand numbers and four result columns with the
// avatars above them and the totals below.
QImage HeroBoard()
{
    QImage img = Canvas(660, 440);
    QPainter p(&img);
    Prepare(p);
    Board(p, QRectF(0, 0, 660, 440), 4);
    Ornament(p, QRectF(276, 5, 108, 20), QStringLiteral("英雄榜"));
    Cell(p, QRectF(4, 20, 129, 48));
    const double left[4] = {132, 260, 388, 524};
    const double width[4] = {129, 129, 137, 129};
    Cell(p, QRectF(4, 68, 129, 318));
    for (int i = 0; i < 4; ++i) {
        Cell(p, QRectF(left[i], 20, width[i], 48));
        Cell(p, QRectF(left[i], 68, width[i], 318));
    }
    Cell(p, QRectF(4, 400, 652, 37));
    Mark(p, QRectF(600, 8, 25, 17), false);
    Mark(p, QRectF(624, 8, 25, 17), true);
    return img;
}

// The horse notice: a framed panel with a well under each caption.
QImage HorseNotice()
{
    QImage img = Canvas(231, 195);
    QPainter p(&img);
    Prepare(p);
    Board(p, QRectF(0, 0, 231, 195), 4);
    Cell(p, QRectF(6, 57, 219, 40));
    Cell(p, QRectF(6, 141, 219, 40));
    return img;
}

// The player card: a framed panel with the title at the top and a well
// for the nine rows of the player's record.
QImage PlayerCard()
{
    QImage img = Canvas(220, 330);
    QPainter p(&img);
    Prepare(p);
    Board(p, QRectF(0, 0, 220, 330), 4);
    Ornament(p, QRectF(66, 8, 88, 20), QStringLiteral("玩家信息"));
    Cell(p, QRectF(10, 34, 200, 290));
    p.setPen(QPen(QColor(230, 200, 120, 60), 1));
    for (int row = 1; row < 9; ++row)
        p.drawLine(QPointF(18, 36.5 + 32 * row), QPointF(202, 36.5 + 32 * row));
    return img;
}

// The chat log: a framed panel, a caption strip across the top (the
// strip that hides the window) and a well for the lines.
QImage ChatLog()
{
    QImage img = Canvas(320, 180);
    QPainter p(&img);
    Prepare(p);
    Board(p, QRectF(0, 0, 320, 180), 3);
    Caption(p, QRectF(8, 0, 40, 16), QStringLiteral("聊天"), 12, kGold);
    Cell(p, QRectF(6, 15, 309, 161));
    return img;
}

QImage HorseCaption(const QString &text)
{
    QImage img = Canvas(137, 35);
    QPainter p(&img);
    Prepare(p);
    art::FitText(p, QRectF(2, 3, 133, 29), text, art::Sans(true), QColor(255, 226, 140), QColor(40, 16, 4), 2.5);
    return img;
}

// The prompt that the table is over: a caption strip and a well for its
// text above the two buttons.
QImage ExitPrompt()
{
    QImage img = Canvas(320, 150);
    QPainter p(&img);
    Prepare(p);
    Board(p, QRectF(0, 0, 320, 150), 3);
    QLinearGradient strip(0, 0, 0, 24);
    strip.setColorAt(0, QColor(128, 80, 40));
    strip.setColorAt(1, QColor(52, 28, 12));
    p.fillRect(QRectF(3, 3, 314, 21), strip);
    p.setPen(QPen(kGold, 1));
    p.drawLine(QPointF(3, 24.5), QPointF(317, 24.5));
    Caption(p, QRectF(10, 4, 40, 19), QStringLiteral("退出"), 14, kGold);
    Cell(p, QRectF(10, 32, 300, 64));
    return img;
}

} // namespace

std::vector<std::pair<QString, std::function<QImage()>>> WindowPictures()
{
    return {
        {QStringLiteral("table"), [] { return TableBackground(false); }},
        {QStringLiteral("plain"), [] { return TableBackground(true); }},
        {QStringLiteral("skin"), Skin},
        {QStringLiteral("laizi_panel"), [] { return WildTilePanel(QStringLiteral("赖子")); }},
        {QStringLiteral("lianlai_panel"), [] { return WildTilePanel(QStringLiteral("连赖")); }},
        {QStringLiteral("laizi_tile"), [] { return TileFace(50, 77, false); }},
        {QStringLiteral("mj"), [] { return TileFace(52, 59, true); }},
        {QStringLiteral("kuang"), [] { return Frame(126, 105); }},
        {QStringLiteral("icon"), Icon},
        {QStringLiteral("strip0"), [] { return Strip(85, 16); }},
        {QStringLiteral("strip"), [] { return Strip(145, 17); }},
        {QStringLiteral("show_video"), ShowVideo},
        {QStringLiteral("ok_mark"), ReadyMark},
        // The bank button's own picture is its normal one: the pointer's
        // lit picture gives way to the picture the table opened with.
        {QStringLiteral("bank"), [] { return BankButton(false); }},
        {QStringLiteral("chuzheng0"),
         [] {
             return Plaque(66, 38, QStringLiteral("过"), QColor(90, 150, 230), QColor(30, 70, 150), Qt::white, 22);
         }},
        {QStringLiteral("chuzheng1"),
         [] {
             return Plaque(66, 38, QStringLiteral("出争"), QColor(240, 110, 70), QColor(160, 30, 20), Qt::white, 22);
         }},
        {QStringLiteral("location_strip"), LocationStrip},
        {QStringLiteral("zhinan"), [] { return Compass(); }},
        {QStringLiteral("host"), DealerMarker},
        {QStringLiteral("time_img"), Clock},
        {QStringLiteral("beishu"),
         [] {
             return NumberPlaque(80, 29, 48, QStringLiteral("倍数"), QColor(120, 30, 30, 230), QColor(60, 10, 10, 230),
                                 QColor(255, 220, 120), 14);
         }},
        {QStringLiteral("wealth"),
         [] {
             return NumberPlaque(80, 29, 48, QStringLiteral("财富"), QColor(150, 110, 20, 230), QColor(80, 50, 0, 230),
                                 QColor(255, 240, 180), 14);
         }},
        {QStringLiteral("sezi"), SmallDie},
        {QStringLiteral("player_card"), PlayerCard},
        {QStringLiteral("chat_log"), ChatLog},
        {QStringLiteral("close_normal"), [] { return CaptionButton(true, 0); }},
        {QStringLiteral("close_hover"), [] { return CaptionButton(true, 1); }},
        {QStringLiteral("close_pressed"), [] { return CaptionButton(true, 2); }},
        {QStringLiteral("min_normal"), [] { return CaptionButton(false, 0); }},
        {QStringLiteral("min_hover"), [] { return CaptionButton(false, 1); }},
        {QStringLiteral("min_pressed"), [] { return CaptionButton(false, 2); }},
        {QStringLiteral("pointer"), Pointer},
        {QStringLiteral("score_board"), ScoreBoard},
        {QStringLiteral("hero_board"), HeroBoard},
        {QStringLiteral("horse_notice"), HorseNotice},
        {QStringLiteral("horse_caption1"), [] { return HorseCaption(QStringLiteral("庄家买的第一匹马:")); }},
        {QStringLiteral("horse_caption2"), [] { return HorseCaption(QStringLiteral("庄家买的第二匹马:")); }},
        {QStringLiteral("exit_prompt"), ExitPrompt},
    };
}

} // namespace art
