// Tile pictures: five views of the 34 faces and the two backs.
#include "art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace art {

namespace {

// Paints one picture per view and tile number. TilePicture picks the sizes and rotation for the
// view and sends the two backs to painters of their own. For a face it paints a tile body first,
// which returns the rectangle left for the symbol, then moves the painter to the middle of that
// rectangle, turns it and lets DrawFaceContent choose the suit. The symbol painters work in
// fractions of the rectangle they are given, so one layout serves each size. Most helpers leave
// their pen and brush set on the shared painter, so each step sets what it needs before drawing.
struct View {
    QSize face, standingBack, lyingBack;
    int rotation;  // of the face's top, clockwise, as the seat sees it from ours
};

// Own lying, left, top, right, own standing.
const std::array<View, 5> kViews{{
    {{50, 58}, {50, 77}, {38, 56}, 0},
    {{59, 46}, {33, 66}, {50, 44}, 90},
    {{34, 37}, {34, 50}, {33, 37}, 180},
    {{59, 46}, {34, 66}, {50, 44}, -90},
    {{50, 77}, {50, 77}, {38, 56}, 0},
}};

const QColor kIvoryLight(0xff, 0xfb, 0xf0);
const QColor kIvory(0xf3, 0xea, 0xd0);
const QColor kIvorySide(0xdc, 0xcd, 0xa4);
const QColor kEdge(0x8c, 0x7b, 0x58);
const QColor kBackLight(0x3c, 0xb0, 0x86);
const QColor kBack(0x16, 0x7a, 0x5a);
const QColor kBackDark(0x0c, 0x4e, 0x39);

const QColor kNavy(0x1b, 0x2a, 0x6b);
const QColor kRed(0xc8, 0x1d, 0x25);
const QColor kGreen(0x0f, 0x80, 0x3c);
const QColor kBlue(0x22, 0x52, 0xc4);

// Corner radius, 11% of the shorter side but at least 2.5: a 50 x 58 tile gets 5.5, while a panel
// 18.56 wide would get 2.04 and is raised to 2.5.
qreal Radius(QSizeF s)
{
    return std::max<qreal>(2.5, std::min(s.width(), s.height()) * 0.11);
}

// A fully transparent edge means no outline at all, which is how the body painters lay down inner
// layers without a line between them. Pen and brush stay changed afterwards.
void RoundRect(QPainter &p, const QRectF &r, const QBrush &fill, const QColor &edge, qreal radius)
{
    p.setPen(edge.alpha() ? QPen(edge, 1.0) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

QLinearGradient Diagonal(const QRectF &r, const QColor &a, const QColor &b)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// ---- face symbols -------------------------------------------------------

void Stick(QPainter &p, QPointF c, qreal w, qreal h, const QColor &colour)
{
    const QRectF body(c.x() - w / 2, c.y() - h / 2, w, h);
    QLinearGradient g(body.topLeft(), body.topRight());
    g.setColorAt(0, colour.darker(160));
    g.setColorAt(0.45, colour.lighter(135));
    g.setColorAt(1, colour.darker(150));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(body, w * 0.45, w * 0.45);
    // The joints of the cane.
    p.setPen(QPen(colour.darker(220), std::max<qreal>(0.8, h * 0.06)));
    for (qreal f : {0.2, 0.5, 0.8}) {
        const qreal y = body.top() + h * f;
        p.drawLine(QPointF(body.left() + w * 0.1, y), QPointF(body.right() - w * 0.1, y));
    }
}

// The leaf starts at base and points along angle, clockwise from the right, so -35 leans up to the
// right and -145 up to the left. The painter is moved before it is turned, which makes base the
// pivot; restore undoes both so the next shape is not displaced.
void Leaf(QPainter &p, QPointF base, qreal length, qreal angle, const QColor &colour)
{
    p.save();
    p.translate(base);
    p.rotate(angle);
    QPainterPath leaf;
    leaf.moveTo(0, 0);
    leaf.quadTo(length * 0.5, -length * 0.28, length, 0);
    leaf.quadTo(length * 0.5, length * 0.28, 0, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(leaf);
    p.restore();
}

// One cane or dot of a layout: its centre as fractions of the face's width and height, from the
// top left.
struct Place {
    qreal x, y;
    int colour;  // 0 green, 1 red, 2 blue
};

// Any value other than 1 or 2 comes out green.
QColor SymbolColour(int c)
{
    return c == 1 ? kRed : c == 2 ? kBlue : kGreen;
}

void Bamboo(QPainter &p, const QRectF &r, int rank)
{
    if (rank == 1) {
        // One tall cane with leaves, its middle joint red.
        const QPointF c = r.center();
        // The width is held to a fifth of the height so the cane stays slim on a wide face. On an
        // area of 41.8 x 37.8 the height is 34.8 and the width 6.96, not the 10.9 that the face's
        // width alone would give.
        const qreal h = r.height() * 0.92, w = std::min(r.width() * 0.26, h * 0.2);
        // Both leaves go down before the cane, which then covers the points where they start.
        Leaf(p, QPointF(c.x(), c.y() + h * 0.05), r.width() * 0.42, -35, kGreen.lighter(120));
        Leaf(p, QPointF(c.x(), c.y() - h * 0.15), r.width() * 0.42, -145, kGreen.lighter(120));
        Stick(p, c, w, h, kGreen);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        // The cane's middle joint lies at half its height, which is the face's centre, so this
        // disc covers it.
        p.drawEllipse(c, w * 0.5, w * 0.5);
        return;
    }
    // Canes per rank: centres in the face's unit square, rows of equal height.
    struct Layout {
        std::vector<Place> places;
        qreal h;  // cane height, fraction of the face
        qreal w;  // cane width, fraction of the face
    };
    // Indexed directly by rank. Entries 0 and 1 are empty because ranks start at 1 and a one has
    // already returned above. Rows and heights belong together: three rows centred at 0.17, 0.5
    // and 0.83 with height 0.28 cover 0.03-0.31, 0.36-0.64 and 0.69-0.97, so a taller cane would
    // soon run into the next row.
    static const std::array<Layout, 10> layouts{{
        {},
        {},
        {{{0.5, 0.27, 0}, {0.5, 0.73, 0}}, 0.40, 0.16},
        {{{0.5, 0.27, 0}, {0.28, 0.73, 0}, {0.72, 0.73, 0}}, 0.40, 0.16},
        {{{0.3, 0.27, 0}, {0.7, 0.27, 2}, {0.3, 0.73, 2}, {0.7, 0.73, 0}}, 0.40, 0.16},
        {{{0.2, 0.27, 0}, {0.8, 0.27, 2}, {0.5, 0.5, 1}, {0.2, 0.73, 2}, {0.8, 0.73, 0}}, 0.40, 0.15},
        {{{0.2, 0.27, 0}, {0.5, 0.27, 0}, {0.8, 0.27, 0}, {0.2, 0.73, 2}, {0.5, 0.73, 2}, {0.8, 0.73, 2}},
         0.40, 0.15},
        {{{0.5, 0.17, 1}, {0.2, 0.5, 0}, {0.5, 0.5, 0}, {0.8, 0.5, 0}, {0.2, 0.83, 0}, {0.5, 0.83, 0},
          {0.8, 0.83, 0}},
         0.28, 0.15},
        {{{0.13, 0.27, 0}, {0.38, 0.27, 2}, {0.62, 0.27, 2}, {0.87, 0.27, 0}, {0.13, 0.73, 0},
          {0.38, 0.73, 2}, {0.62, 0.73, 2}, {0.87, 0.73, 0}},
         0.40, 0.13},
        {{{0.2, 0.17, 0}, {0.5, 0.17, 1}, {0.8, 0.17, 2}, {0.2, 0.5, 0}, {0.5, 0.5, 1}, {0.8, 0.5, 2},
          {0.2, 0.83, 0}, {0.5, 0.83, 1}, {0.8, 0.83, 2}},
         0.28, 0.15},
    }};
    const Layout &l = layouts[std::size_t(rank)];
    // The layout's width is widened by 1.3, then capped at half the cane's height and kept to at
    // least 2 pixels. For a nine on an area of 41.8 x 37.8 the first term is 8.15, but the cane is
    // 10.6 high, so the cap gives 5.29.
    const qreal w = std::max<qreal>(2.0, std::min(r.width() * l.w * 1.3, r.height() * l.h * 0.5));
    for (const Place &pl : l.places)
        Stick(p, QPointF(r.left() + r.width() * pl.x, r.top() + r.height() * pl.y), w,
              r.height() * l.h, SymbolColour(pl.colour));
}

// Discs painted from the largest to the smallest, each covering the middle of the one before,
// which leaves rings. Another order would hide the smaller ones. Only the outermost disc has an
// outline.
void Dot(QPainter &p, QPointF c, qreal radius, const QColor &colour)
{
    p.setPen(QPen(colour.darker(170), std::max<qreal>(0.6, radius * 0.08)));
    p.setBrush(colour);
    p.drawEllipse(c, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(kIvoryLight);
    p.drawEllipse(c, radius * 0.68, radius * 0.68);
    p.setBrush(colour);
    p.drawEllipse(c, radius * 0.5, radius * 0.5);
    p.setBrush(kIvoryLight);
    p.drawEllipse(c, radius * 0.17, radius * 0.17);
}

void BigDot(QPainter &p, QPointF c, qreal radius)
{
    p.setPen(QPen(kBlue.darker(160), std::max<qreal>(0.8, radius * 0.05)));
    p.setBrush(kBlue);
    p.drawEllipse(c, radius, radius);
    // A ring of petals round a red heart.
    p.setPen(Qt::NoPen);
    p.setBrush(kIvoryLight);
    p.drawEllipse(c, radius * 0.84, radius * 0.84);
    p.setBrush(kGreen);
    // Eight petals 45 degrees apart. Centred at 0.62 of the radius and 0.16 in size, they reach
    // from 0.46 to 0.78, so they stay between the red heart at 0.42 and the blue ring that begins
    // at 0.84.
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawEllipse(QPointF(c.x() + std::cos(a) * radius * 0.62, c.y() + std::sin(a) * radius * 0.62),
                      radius * 0.16, radius * 0.16);
    }
    p.setBrush(kRed);
    p.drawEllipse(c, radius * 0.42, radius * 0.42);
    p.setBrush(kIvoryLight);
    p.drawEllipse(c, radius * 0.27, radius * 0.27);
    p.setBrush(kRed);
    p.drawEllipse(c, radius * 0.13, radius * 0.13);
}

void Dots(QPainter &p, const QRectF &r, int rank)
{
    if (rank == 1) {
        BigDot(p, r.center(), std::min(r.width(), r.height()) * 0.46);
        return;
    }
    struct Layout {
        std::vector<Place> places;
        qreal rx, ry;  // radius as a fraction of the face's width and height
    };
    // As with the canes, the index is the rank and the first two entries are never drawn. The
    // eight has the tightest rows: its centres are as little as 0.24 of the height apart, against
    // a dot diameter of at most 0.22.
    static const std::array<Layout, 10> layouts{{
        {},
        {},
        {{{0.5, 0.26, 0}, {0.5, 0.74, 2}}, 0.36, 0.22},
        {{{0.22, 0.2, 2}, {0.5, 0.5, 1}, {0.78, 0.8, 0}}, 0.2, 0.16},
        {{{0.27, 0.26, 2}, {0.73, 0.26, 0}, {0.27, 0.74, 0}, {0.73, 0.74, 2}}, 0.22, 0.2},
        {{{0.24, 0.2, 2}, {0.76, 0.2, 0}, {0.5, 0.5, 1}, {0.24, 0.8, 0}, {0.76, 0.8, 2}}, 0.2, 0.16},
        {{{0.28, 0.17, 0}, {0.72, 0.17, 0}, {0.28, 0.52, 1}, {0.72, 0.52, 1}, {0.28, 0.83, 1},
          {0.72, 0.83, 1}},
         0.21, 0.14},
        {{{0.2, 0.12, 0}, {0.5, 0.23, 0}, {0.8, 0.34, 0}, {0.28, 0.6, 1}, {0.72, 0.6, 1},
          {0.28, 0.86, 1}, {0.72, 0.86, 1}},
         0.17, 0.11},
        {{{0.28, 0.13, 2}, {0.72, 0.13, 2}, {0.28, 0.38, 2}, {0.72, 0.38, 2}, {0.28, 0.62, 2},
          {0.72, 0.62, 2}, {0.28, 0.87, 2}, {0.72, 0.87, 2}},
         0.2, 0.11},
        {{{0.19, 0.17, 2}, {0.5, 0.17, 2}, {0.81, 0.17, 2}, {0.19, 0.5, 1}, {0.5, 0.5, 1},
          {0.81, 0.5, 1}, {0.19, 0.83, 0}, {0.5, 0.83, 0}, {0.81, 0.83, 0}},
         0.15, 0.15},
    }};
    const Layout &l = layouts[std::size_t(rank)];
    // The smaller of the two limits keeps the dots round and inside their spacing both ways. An
    // eight on an area of 41.16 x 62.16 could have 8.23 by width but only 6.84 by height, so it
    // gets 6.84.
    const qreal radius = std::min(r.width() * l.rx, r.height() * l.ry);
    for (const Place &pl : l.places)
        Dot(p, QPointF(r.left() + r.width() * pl.x, r.top() + r.height() * pl.y), radius,
            SymbolColour(pl.colour));
}

// The numeral takes the upper 40% of the face and the suit's character the lower 56%, with a gap
// of 4% between them. Rank must be 1 to 9, since rank - 1 picks the numeral from the string.
void Characters(QPainter &p, const QRectF &r, int rank)
{
    static const QString numerals = QStringLiteral("一二三四五六七八九");
    const QRectF top(r.left() + r.width() * 0.1, r.top(), r.width() * 0.8, r.height() * 0.4);
    const QRectF bottom(r.left(), r.top() + r.height() * 0.44, r.width(), r.height() * 0.56);
    // A one is a single stroke: keep it from stretching across the face.
    const QRectF numeralBox = rank == 1 ? top.adjusted(top.width() * 0.1, 0, -top.width() * 0.1, 0) : top;
    FitText(p, numeralBox, numerals.mid(rank - 1, 1), Serif(true), kNavy);
    FitText(p, bottom, QStringLiteral("萬"), Serif(true), kRed);
}

// Numbers 0 to 5 index the glyph string directly, so its order is part of the tile numbering.
// Number 6 has no glyph and is drawn as a frame.
void Honour(QPainter &p, const QRectF &r, int number)
{
    if (number == 6) {
        // The white dragon: an empty blue frame.
        const qreal pen = std::max<qreal>(1.2, std::min(r.width(), r.height()) * 0.07);
        const QRectF frame = r.adjusted(r.width() * 0.14, r.height() * 0.1, -r.width() * 0.14,
                                        -r.height() * 0.1);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kBlue, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(frame);
        // The second, thinner frame is drawn only where there is room for it. The frame is 72% of
        // the width of r, so r must be more than about 22 wide.
        if (frame.width() > 16) {
            p.setPen(QPen(kBlue, std::max<qreal>(0.8, pen * 0.4)));
            p.drawRect(frame.adjusted(pen * 1.6, pen * 1.6, -pen * 1.6, -pen * 1.6));
        }
        return;
    }
    static const QString glyphs = QStringLiteral("东南西北中发");
    const QColor colour = number == 4 ? kRed : number == 5 ? kGreen : kNavy;
    const QRectF box = r.adjusted(r.width() * 0.06, r.height() * 0.06, -r.width() * 0.06,
                                  -r.height() * 0.06);
    FitText(p, box, glyphs.mid(number, 1), Serif(true), colour);
}

// ---- tile bodies --------------------------------------------------------

// A face-up tile lying on the table, seen from the player's side: the face,
// below it the ivory body and the green back layer.
QRectF LyingBody(QPainter &p, QSize s)
{
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // picture.
    const QRectF all(0.5, 0.5, s.width() - 1, s.height() - 1);
    const qreal t = std::round(s.height() * 0.2);
    const qreal r = Radius(s);
    RoundRect(p, all, kBack, kBackDark, r);
    RoundRect(p, QRectF(all.left(), all.top(), all.width(), all.height() - t * 0.42),
              Diagonal(all, kIvorySide, kIvorySide.darker(112)), Qt::transparent, r);
    const QRectF face(all.left(), all.top(), all.width(), all.height() - t);
    RoundRect(p, face, Diagonal(face, kIvoryLight, kIvory), kEdge, r);
    return face;
}

// A tile standing up and facing the player: the green back shows above the
// face.
QRectF StandingBody(QPainter &p, QSize s)
{
    const QRectF all(0.5, 0.5, s.width() - 1, s.height() - 1);
    const qreal r = Radius(s);
    QLinearGradient g(all.topLeft(), all.bottomLeft());
    g.setColorAt(0, kBackLight);
    g.setColorAt(0.1, kBack);
    RoundRect(p, all, g, kBackDark, r);
    // The same rounded offset is added to the top and taken from the height, so the face still
    // ends at the tile's bottom edge. At a height of 77 it is 6 pixels.
    const QRectF face(all.left(), all.top() + std::round(s.height() * 0.075), all.width(),
                      all.height() - std::round(s.height() * 0.075));
    RoundRect(p, face, Diagonal(face, kIvoryLight, kIvory), kEdge, r);
    // Light catching the upper edge of the face.
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    // Shortened by the corner radius at both ends so the line does not run past the rounded
    // corners.
    p.drawLine(QPointF(face.left() + r, face.top() + 1.5), QPointF(face.right() - r, face.top() + 1.5));
    return face;
}

void BackPanel(QPainter &p, const QRectF &r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kBackLight);
    g.setColorAt(0.55, kBack);
    g.setColorAt(1, kBackDark);
    RoundRect(p, r, g, kBackDark, Radius(r.size()));
    // A faint inner bevel so rows of backs read as separate tiles.
    const qreal in = std::max<qreal>(2.0, std::min(r.width(), r.height()) * 0.12);
    // On a very small panel the inset could use up the whole rectangle, hence the size check
    // before the bevel is drawn.
    const QRectF inner = r.adjusted(in, in, -in, -in);
    if (inner.width() > 4 && inner.height() > 4) {
        p.setPen(QPen(QColor(255, 255, 255, 60), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(inner, Radius(inner.size()) * 0.7, Radius(inner.size()) * 0.7);
    }
}

QImage StandingBack(int view, QSize s)
{
    QImage img = Canvas(s.width(), s.height());
    QPainter p(&img);
    Prepare(p);
    const QRectF all(0.5, 0.5, s.width() - 1, s.height() - 1);
    const qreal r = Radius(s);
    if (view == 1 || view == 3) {
        // A side neighbour's hand seen edge on: the ivory face layer toward
        // its owner, the green back toward the table's centre.
        RoundRect(p, all, kIvory, kEdge, r);
        // The ivory takes 42% of the width. For view 1, 33 wide, that is 13.44 pixels on the left
        // and 18.56 of green on the right; view 3 has the ivory on the right instead.
        const qreal split = all.width() * 0.42;
        const QRectF back = view == 1 ? QRectF(all.left() + split, all.top(), all.width() - split, all.height())
                                      : QRectF(all.left(), all.top(), all.width() - split, all.height());
        BackPanel(p, back);
        // A white sheen over both layers that fades out within the top 12% of the height. It has
        // to come after the panel, which would otherwise cover it.
        QLinearGradient top(all.topLeft(), all.bottomLeft());
        top.setColorAt(0, QColor(255, 255, 255, 90));
        top.setColorAt(0.12, QColor(255, 255, 255, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(top);
        p.drawRoundedRect(all, r, r);
        return img;
    }
    // Seen from behind: the green back, the ivory face layer showing along
    // the top edge.
    RoundRect(p, all, kIvory, kEdge, r);
    BackPanel(p, QRectF(all.left(), all.top() + std::round(s.height() * 0.07), all.width(),
                        all.height() - std::round(s.height() * 0.07)));
    return img;
}

QImage LyingBack(QSize s)
{
    QImage img = Canvas(s.width(), s.height());
    QPainter p(&img);
    Prepare(p);
    const QRectF all(0.5, 0.5, s.width() - 1, s.height() - 1);
    const qreal t = std::round(s.height() * 0.2);
    const qreal r = Radius(s);
    // Face down: the green back on top, the ivory face layer at the bottom
    // of the front side.
    RoundRect(p, all, Diagonal(all, kIvory, kIvorySide), kEdge, r);
    // The dark green layer reaches further down than the panel drawn over it, and the part left
    // showing is the back's thickness. At 38 x 56, t is 11: the panel is 44 high, with about 6
    // pixels of dark green and 5 of ivory below it.
    RoundRect(p, QRectF(all.left(), all.top(), all.width(), all.height() - t * 0.45), kBackDark,
              Qt::transparent, r);
    BackPanel(p, QRectF(all.left(), all.top(), all.width(), all.height() - t));
    return img;
}

} // namespace

// Maps the tile number to a suit and a rank: 0-6 honours, 9-17 bamboo, 18-26 characters, 27-35
// dots, so 9 becomes the one of bamboo and 35 the nine of dots. Numbers 7 and 8 are the backs and,
// like those out of range, draw nothing. The painter's state is put back for the caller.
void DrawFaceContent(QPainter &p, const QRectF &r, int number)
{
    p.save();
    if (number >= 0 && number < 7)
        Honour(p, r, number);
    else if (number >= 9 && number < 18)
        Bamboo(p, r, number - 8);
    else if (number >= 18 && number < 27)
        Characters(p, r, number - 17);
    else if (number >= 27 && number < 36)
        Dots(p, r, number - 26);
    p.restore();
}

// The view must be 0 to 4, as it indexes kViews unchecked. It also decides how a standing back
// looks, while a lying back depends on it only for its size.
QImage TilePicture(int view, int number)
{
    const View &v = kViews[std::size_t(view)];
    if (number == 7)
        return StandingBack(view, v.standingBack);
    if (number == 8)
        return LyingBack(v.lyingBack);

    QImage img = Canvas(v.face.width(), v.face.height());
    QPainter p(&img);
    Prepare(p);
    const QRectF face = view == 4 ? StandingBody(p, v.face) : LyingBody(p, v.face);
    // Keeps the symbol off the face's edge by 8% of its shorter side, at least 2 pixels.
    const qreal margin = std::max<qreal>(2.0, std::min(face.width(), face.height()) * 0.08);
    const QRectF area = face.adjusted(margin, margin, -margin, -margin);
    // Draw upright in the face's own frame, then turn it the way the seat
    // looks at it.
    p.translate(area.center());
    p.rotate(v.rotation);
    const bool sideways = v.rotation == 90 || v.rotation == -90;
    // A quarter turn swaps the sides, so the symbol is laid out in a rectangle with width and
    // height exchanged. For view 1 the area is 52.24 x 30.24; the symbol is drawn into 30.24 x
    // 52.24 around the origin, and the turn makes it fill the area exactly. Without the swap it
    // would stick out above and below the face.
    const QSizeF upright = sideways ? QSizeF(area.height(), area.width()) : area.size();
    DrawFaceContent(p, QRectF(QPointF(-upright.width() / 2, -upright.height() / 2), upright), number);
    return img;
}

} // namespace art
