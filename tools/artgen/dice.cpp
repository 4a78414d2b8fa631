// Dice: flat faces, small faces and the tumbling frames of a roll.
#include "art.h"

#include <QLinearGradient>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>

#include <array>
#include <cmath>

namespace art {

namespace {

// Draws dice in two ways, with nothing random: the same arguments give the same picture. DieFace
// paints one upright face over a strip of its side. TumblingDie turns a cube by angles taken from
// the frame number, fits it into the canvas and paints the faces that look towards the viewer.
// Both leave the spots to Pips, which takes their places from PipPlaces; the tumbling die first
// bends the painter's coordinates so that the same flat drawing lands on a slanted face.
const QColor kRedPip(0xd0, 0x10, 0x1c);
const QColor kBlackPip(0x1e, 0x1e, 0x24);

// Places are fractions of the face, measured from its top left corner. A value outside 1 to 5
// gives the six.
std::vector<QPointF> PipPlaces(int value)
{
    const qreal a = 0.25, m = 0.5, b = 0.75;
    switch (value) {
    case 1: return {{m, m}};
    case 2: return {{a, a}, {b, b}};
    case 3: return {{a, a}, {m, m}, {b, b}};
    case 4: return {{a, a}, {b, a}, {a, b}, {b, b}};
    case 5: return {{a, a}, {b, a}, {m, m}, {a, b}, {b, b}};
    default: return {{a, a}, {b, a}, {a, m}, {b, m}, {a, b}, {b, b}};
    }
}

// Pips of `value` in the face square `r`; the one and the four are red.
void Pips(QPainter &p, const QRectF &r, int value)
{
    const QColor colour = (value == 1 || value == 4) ? kRedPip : kBlackPip;
    // The single pip is drawn larger: on a face 20 wide its radius is 3.4, against 1.9 for the
    // others.
    const qreal radius = r.width() * (value == 1 ? 0.17 : 0.095);
    p.setPen(Qt::NoPen);
    for (const QPointF &u : PipPlaces(value)) {
        const QPointF c(r.left() + r.width() * u.x(), r.top() + r.height() * u.y());
        // The gradient's centre sits up and to the left of the pip's, which gives a highlight on
        // that side.
        QRadialGradient g(c - QPointF(radius * 0.3, radius * 0.3), radius * 1.2);
        g.setColorAt(0, colour.lighter(150));
        g.setColorAt(1, colour.darker(120));
        p.setBrush(g);
        p.drawEllipse(c, radius, radius);
    }
}

// x runs right, y up and z towards the viewer, unlike image coordinates, where y runs down.
struct Vec {
    qreal x, y, z;
};

// Turns about x, then y, then z, in radians. The order affects the result, so normals and corners
// must go through this same function with the same angles to stay together.
Vec Rotate(Vec v, qreal ax, qreal ay, qreal az)
{
    const qreal cx = std::cos(ax), sx = std::sin(ax);
    const qreal cy = std::cos(ay), sy = std::sin(ay);
    const qreal cz = std::cos(az), sz = std::sin(az);
    Vec a{v.x, v.y * cx - v.z * sx, v.y * sx + v.z * cx};
    Vec b{a.x * cy + a.z * sy, a.y, -a.x * sy + a.z * cy};
    return {b.x * cz - b.y * sz, b.x * sz + b.y * cz, b.z};
}

} // namespace

QImage DieFace(int value, QSize size)
{
    QImage img = Canvas(size.width(), size.height());
    QPainter p(&img);
    Prepare(p);
    // The side takes the height left over by a square face: at 20 x 24, w is 19, the side 4 and
    // the face 19 x 19.
    const qreal w = size.width() - 1;
    // A die seen a little from above: its front face, and below it a
    // shaded strip of the side.
    const qreal side = std::max<qreal>(1.0, size.height() - w - 1);
    const QRectF all(0.5, 0.5, w, size.height() - 1);
    const qreal radius = w * 0.18;
    p.setPen(QPen(QColor(0x80, 0x78, 0x70), 1));
    // The whole body is filled in the side's colour first; the face then covers all but the bottom
    // strip.
    p.setBrush(QColor(0xc8, 0xc0, 0xb4));
    p.drawRoundedRect(all, radius, radius);
    const QRectF face(all.left(), all.top(), w, all.height() - side);
    QLinearGradient g(face.topLeft(), face.bottomRight());
    g.setColorAt(0, QColor(0xff, 0xff, 0xff));
    g.setColorAt(1, QColor(0xe6, 0xe2, 0xda));
    p.setBrush(g);
    p.drawRoundedRect(face, radius, radius);
    const qreal inset = face.width() * 0.06;
    Pips(p, QRectF(face.center().x() - face.width() / 2 + inset, face.center().y() - face.height() / 2 + inset,
                   face.width() - 2 * inset, face.height() - 2 * inset),
         value);
    return img;
}

QImage TumblingDie(int frame)
{
    // Each frame a differently turned die, its canvas between 45 x 44 and
    // 58 x 56 as the roll's frames vary.
    const int w = 45 + (frame * 7) % 14;
    // The size changes from frame to frame: frames 0 to 3 are 45 x 44, 52 x 49, 45 x 54 and 52 x
    // 46.
    const int h = 44 + (frame * 5) % 13;
    // The fixed starting angles keep frame 0 from being seen flat: it shows the one, the two and
    // the four.
    const qreal ax = 0.45 + frame * 0.71, ay = 0.3 + frame * 1.13, az = frame * 0.57;

    // The cube reaches from -1 to 1, so `centre` is also the face's outward normal; `u` and `v`
    // are the directions of its edges.
    struct Face {
        Vec centre, u, v;
        int value;
    };
    // Opposite faces add up to seven.
    const std::array<Face, 6> faces{{
        {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, 1},
        {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}, 6},
        {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}, 3},
        {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}, 4},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 2},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}, 5},
    }};
    // Fit the turned cube into the canvas.
    qreal lo = 10, hi = -10, top = 10, bottom = -10;
    // The three low bits of i choose the signs of a corner: 5 gives (1, -1, 1).
    for (int i = 0; i < 8; ++i) {
        const Vec c = Rotate({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0}, ax, ay, az);
        lo = std::min(lo, c.x);
        hi = std::max(hi, c.x);
        top = std::min(top, -c.y);
        bottom = std::max(bottom, -c.y);
    }
    // The smaller ratio keeps the cube's proportions and leaves at least a pixel free on each
    // side.
    const qreal scale = std::min((w - 2) / (hi - lo), (h - 2) / (bottom - top));
    const QPointF offset(w / 2.0 - scale * (lo + hi) / 2, h / 2.0 - scale * (top + bottom) / 2);
    auto project = [&](Vec v) { return QPointF(offset.x() + scale * v.x, offset.y() - scale * v.y); };

    QImage img = Canvas(w, h);
    QPainter p(&img);
    Prepare(p);
    const Vec light{-0.4, 0.6, 0.7};
    for (const Face &f : faces) {
        const Vec n = Rotate(f.centre, ax, ay, az);
        // Faces turned away or nearly edge-on are dropped. The rest of a convex body can't
        // overlap, so no depth sorting is needed.
        if (n.z <= 0.02)
            continue;
        auto corner = [&](qreal su, qreal sv) {
            return project(Rotate({f.centre.x + su * f.u.x + sv * f.v.x, f.centre.y + su * f.u.y + sv * f.v.y,
                                   f.centre.z + su * f.u.z + sv * f.v.z},
                                  ax, ay, az));
        };
        const QPolygonF quad{corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
        // The light's length is about 1, so a face square to it reaches 1.0 and one turned away
        // stops at 0.45. In frame 0 the two gets about 0.92 and the one 0.71.
        const qreal lit = std::clamp(0.62 + 0.38 * (n.x * light.x + n.y * light.y + n.z * light.z), 0.45, 1.0);
        const QColor colour = QColor::fromRgbF(float(lit), float(lit * 0.985), float(lit * 0.95));
        p.setPen(Qt::NoPen);
        p.setBrush(colour.darker(125));
        p.drawPolygon(quad);
        QTransform t;
        // Without a mapping the face stays a plain dark quad with no pips.
        if (!QTransform::quadToQuad(QPolygonF{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, quad, t))
            continue;
        // The next quad is in canvas coordinates, so this face's transform must not outlast it.
        p.save();
        p.setTransform(t);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(0.02, 0.02, 0.96, 0.96), 0.16, 0.16);
        Pips(p, QRectF(0.06, 0.06, 0.88, 0.88), f.value);
        p.restore();
    }
    return img;
}

} // namespace art
