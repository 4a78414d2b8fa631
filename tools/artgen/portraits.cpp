// Portraits: ten men and ten women, head and shoulders.
#include "art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>

namespace art {

namespace {

// Paints one bust per index and sex on an 85 by 90 canvas. Nothing is random: remainders of the
// index pick the colours from the four tables and decide hair style, hair length, smile and extras
// such as glasses or a bow, so the same arguments give the same face. The painting runs strictly
// back to front, from backdrop through long hair, body, head and top hair to the features, and
// later shapes hide the edges of earlier ones. Features are placed from the centre line, x = 42.5,
// with fixed heights.
const std::array<QColor, 5> kSkins{QColor(0xf6, 0xd5, 0xb8), QColor(0xee, 0xc3, 0x9a), QColor(0xe0, 0xac, 0x82),
                                   QColor(0xf9, 0xde, 0xc9), QColor(0xd8, 0x9c, 0x70)};
const std::array<QColor, 6> kHair{QColor(0x1c, 0x16, 0x12), QColor(0x3a, 0x24, 0x16), QColor(0x5c, 0x3a, 0x1e),
                                  QColor(0x8a, 0x5a, 0x2c), QColor(0x2a, 0x2a, 0x30), QColor(0x70, 0x70, 0x76)};
const std::array<QColor, 10> kClothes{QColor(0x2b, 0x5c, 0xb8), QColor(0xc0, 0x39, 0x2b), QColor(0x27, 0x8a, 0x4c),
                                      QColor(0x8e, 0x44, 0xad), QColor(0xe6, 0x7e, 0x22), QColor(0x16, 0xa0, 0x85),
                                      QColor(0x34, 0x49, 0x5e), QColor(0xd3, 0x54, 0x7a), QColor(0xb0, 0x8a, 0x2a),
                                      QColor(0x5a, 0x7d, 0x9a)};
const std::array<QColor, 10> kBackdrops{QColor(0xcf, 0xe8, 0xff), QColor(0xff, 0xe4, 0xc4), QColor(0xd9, 0xf2, 0xd0),
                                        QColor(0xec, 0xdc, 0xff), QColor(0xff, 0xf1, 0xb8), QColor(0xc8, 0xf0, 0xea),
                                        QColor(0xe2, 0xe6, 0xea), QColor(0xff, 0xd6, 0xe2), QColor(0xf2, 0xe6, 0xc8),
                                        QColor(0xd4, 0xe4, 0xf4)};

} // namespace

// Expects an index of zero or more: a negative one gives a negative remainder, which the cast to
// size_t turns into a huge subscript. From 10 upwards the colours wrap round, while the tests on
// the index below go on choosing styles.
QImage Portrait(int index, bool female)
{
    const int w = 85, h = 90;
    QImage img = Canvas(w, h);
    QPainter p(&img);
    Prepare(p);
    // The offsets for women keep the two sexes of one index from sharing colours. Index 2 gives
    // the man skin 2, hair 14 % 6 = 2, clothes 6 and backdrop 2; the woman gets skin 0, hair 3,
    // clothes 1 and backdrop 6. The step of 3 for clothes shares no factor with 10, so ten indices
    // in a row wear ten different colours.
    const int k = index + (female ? 3 : 0);
    const QColor skin = kSkins[std::size_t(k % 5)];
    const QColor hair = kHair[std::size_t((index * 7 + (female ? 1 : 0)) % 6)];
    const QColor clothes = kClothes[std::size_t((index * 3 + (female ? 5 : 0)) % 10)];
    const QColor backdrop = kBackdrops[std::size_t((index + (female ? 4 : 0)) % 10)];

    // Frame and backdrop.
    const QRectF frame(0.5, 0.5, w - 1, h - 1);
    QLinearGradient bg(frame.topLeft(), frame.bottomLeft());
    bg.setColorAt(0, backdrop.lighter(108));
    bg.setColorAt(1, backdrop.darker(112));
    p.setPen(QPen(backdrop.darker(170), 1));
    p.setBrush(bg);
    p.drawRoundedRect(frame, 8, 8);
    // The clip stays on for the rest of the picture. It lies one pixel inside the frame, with the
    // corner radius cut from 8 to 7 to match, so the shoulders, which run below the canvas, cannot
    // paint over the frame line or the rounded corners.
    p.setClipPath([&] {
        QPainterPath clip;
        clip.addRoundedRect(frame.adjusted(1, 1, -1, -1), 7, 7);
        return clip;
    }());

    const qreal cx = w / 2.0;
    // Long hair falls behind the shoulders.
    if (female) {
        QPainterPath back;
        // Gives 62, 70 or 78, and the hair ends 4 lower, at 66, 74 or 82. It has to be painted
        // before the body, which then covers its middle and leaves the sides showing.
        const qreal length = 62 + (index % 3) * 8;
        back.moveTo(cx - 24, 30);
        back.cubicTo(cx - 30, 50, cx - 28, length, cx - 20, length + 4);
        back.lineTo(cx + 20, length + 4);
        back.cubicTo(cx + 28, length, cx + 30, 50, cx + 24, 30);
        back.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(hair);
        p.drawPath(back);
    }
    // Shoulders and neck.
    QPainterPath body;
    // The lower corners sit at y = 92, two pixels below the canvas, so the outline's bottom edge
    // is never seen.
    body.moveTo(cx - 40, h + 2);
    body.cubicTo(cx - 38, 70, cx - 20, 66, cx - 8, 64);
    body.lineTo(cx + 8, 64);
    body.cubicTo(cx + 20, 66, cx + 38, 70, cx + 40, h + 2);
    body.closeSubpath();
    QLinearGradient cloth(0, 62, 0, h);
    cloth.setColorAt(0, clothes.lighter(125));
    cloth.setColorAt(1, clothes.darker(125));
    p.setPen(QPen(clothes.darker(160), 1));
    p.setBrush(cloth);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(skin.darker(108));
    // Reaches from y = 52 to 65: one pixel over the top of the body at 64, so no gap shows, and up
    // under the chin, since the head painted later comes down to 59.
    p.drawRect(QRectF(cx - 7, 52, 14, 13));
    // Collar: a V for the men, a round neckline for the women.
    p.setBrush(skin.darker(104));
    if (female) {
        p.drawEllipse(QPointF(cx, 65), 9, 5);
    } else {
        QPolygonF v{{cx - 8, 64}, {cx + 8, 64}, {cx, 74}};
        p.drawPolygon(v);
        p.setPen(QPen(clothes.lighter(160), 1.5));
        p.drawLine(QPointF(cx - 9, 64), QPointF(cx, 75));
        p.drawLine(QPointF(cx + 9, 64), QPointF(cx, 75));
    }

    // Ears and head.
    p.setPen(QPen(skin.darker(140), 0.8));
    p.setBrush(skin);
    // The ears are centred on the sides of the head, x = cx - 19 and cx + 19, and painted first,
    // so the head covers their inner halves.
    p.drawEllipse(QPointF(cx - 19, 38), 4, 6);
    p.drawEllipse(QPointF(cx + 19, 38), 4, 6);
    // The gradient's centre is left of and above the middle of the face, which makes the light
    // seem to fall from the upper left.
    QRadialGradient face(QPointF(cx - 5, 30), 28);
    face.setColorAt(0, skin.lighter(108));
    face.setColorAt(1, skin.darker(106));
    p.setBrush(face);
    p.drawEllipse(QRectF(cx - 19, 15, 38, 44));

    // Hair on top.
    p.setPen(Qt::NoPen);
    p.setBrush(hair);
    QPainterPath top;
    // Men use all four styles; for women only odd or even changes the hairline, and style 1 adds
    // the bow. Each branch starts on the right, where the outer curve ended, and must trace the
    // hairline back to the starting point on the left to close the shape.
    const int style = index % 4;
    if (!female) {
        top.moveTo(cx - 20, 36);
        // A cubic with both controls at y = 2 peaks at 36 / 4 + 2 * 3 / 4 = 10.5, which puts the
        // hair 4.5 pixels above the head's top at 15. The women's curve below peaks at 7 by the
        // same sum.
        top.cubicTo(cx - 22, 2, cx + 22, 2, cx + 20, 36);
        if (style == 0) {  // short, parted
            top.cubicTo(cx + 18, 24, cx + 10, 22, cx - 4, 24);
            top.cubicTo(cx - 12, 24, cx - 18, 28, cx - 20, 36);
        } else if (style == 1) {  // brushed up
            top.cubicTo(cx + 16, 20, cx - 16, 20, cx - 20, 36);
        } else if (style == 2) {  // fringe
            top.lineTo(cx + 17, 27);
            // Draws the teeth of the fringe from right to left: x goes cx + 13, 5.5, -2, -9.5, -17
            // from the centre while y swings between 28 and 24.
            for (int i = 0; i < 5; ++i)
                top.lineTo(cx + 13 - i * 7.5, i % 2 ? 24 : 28);
            top.lineTo(cx - 20, 36);
        } else {  // close crop
            top.cubicTo(cx + 19, 22, cx - 19, 22, cx - 20, 36);
        }
    } else {
        top.moveTo(cx - 22, 46);
        top.cubicTo(cx - 27, -6, cx + 27, -6, cx + 22, 46);
        top.cubicTo(cx + 20, 30, cx + 12, 24, cx + 2, 24);
        if (style % 2 == 0)
            top.cubicTo(cx - 6, 30, cx - 14, 28, cx - 18, 34);
        else
            top.lineTo(cx - 16, 30);
        top.cubicTo(cx - 20, 38, cx - 20, 42, cx - 22, 46);
    }
    top.closeSubpath();
    p.drawPath(top);
    if (female && style == 1) {  // a bow
        p.setBrush(QColor(0xe8, 0x3a, 0x6a));
        p.drawEllipse(QPointF(cx + 12, 16), 5, 3.5);
        p.drawEllipse(QPointF(cx + 20, 18), 5, 3.5);
    }
    // Among indices 0 to 9 only man 7 passes: style 3 falls on 3 and 7, and the last test drops 3.
    if (!female && style == 3 && index > 4) {  // a cap
        p.setBrush(clothes.darker(115));
        // Qt measures arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this is the upper half of the ellipse. Its flat edge lies at y = 25, hidden by the brim,
        // which covers 22 to 26.
        p.drawChord(QRectF(cx - 21, 10, 42, 30), 0, 180 * 16);
        p.drawRoundedRect(QRectF(cx - 24, 22, 30, 4), 2, 2);
    }

    // Eyes, brows, nose, mouth.
    const qreal eyeY = 38;
    for (int side : {-1, 1}) {
        const qreal ex = cx + side * 8;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(ex, eyeY), 3.6, 2.8);
        p.setBrush(QColor(0x2a, 0x1c, 0x12));
        // The pupil and its highlight are shifted the same way in both eyes rather than mirrored
        // by side, so both look in one direction.
        p.drawEllipse(QPointF(ex + 0.4, eyeY + 0.2), 2.0, 2.2);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(ex + 1.1, eyeY - 0.7), 0.7, 0.7);
        p.setPen(QPen(hair.darker(110), female ? 1.0 : 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(ex - 4, eyeY - 5.5 + (female ? 0.5 : 0)), QPointF(ex + 4, eyeY - 6.2));
        if (female) {  // lashes
            p.setPen(QPen(QColor(0x2a, 0x1c, 0x12), 0.9));
            p.drawLine(QPointF(ex + side * 3.4, eyeY - 1.6), QPointF(ex + side * 5, eyeY - 3));
        }
    }
    if (!female && index % 5 == 2) {  // glasses
        p.setPen(QPen(QColor(0x30, 0x30, 0x38), 1.2));
        // The eye loop leaves a white brush behind; without this reset the lenses would be filled
        // and hide the eyes.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(cx - 14, eyeY - 5, 11, 9), 3, 3);
        p.drawRoundedRect(QRectF(cx + 3, eyeY - 5, 11, 9), 3, 3);
        p.drawLine(QPointF(cx - 3, eyeY - 1), QPointF(cx + 3, eyeY - 1));
    }
    if (female && index % 3 == 0) {  // earrings
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf4, 0xc4, 0x30));
        p.drawEllipse(QPointF(cx - 19, 46), 1.8, 1.8);
        p.drawEllipse(QPointF(cx + 19, 46), 1.8, 1.8);
    }
    p.setPen(QPen(skin.darker(135), 1.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx, 40), QPointF(cx - 1.5, 46));
    p.drawLine(QPointF(cx - 1.5, 46), QPointF(cx + 1, 46.5));
    if (female) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0x8a, 0x8a, 90));
        p.drawEllipse(QPointF(cx - 12, 46), 4, 2.5);
        p.drawEllipse(QPointF(cx + 12, 46), 4, 2.5);
    }
    const QColor lips = female ? QColor(0xd2, 0x3c, 0x50) : skin.darker(160);
    p.setPen(QPen(lips, female ? 1.8 : 1.4, Qt::SolidLine, Qt::RoundCap));
    // An open path is still filled by the current brush, so it is cleared to leave just the line
    // of the lips.
    p.setBrush(Qt::NoBrush);
    // Control depth of 2, 3 or 4. A quadratic curve goes half as deep as its control point, so the
    // mouth sags by 1, 1.5 or 2 pixels.
    const qreal smile = 2 + (index % 3);
    QPainterPath mouth;
    mouth.moveTo(cx - 5, 51);
    mouth.quadTo(cx, 51 + smile, cx + 5, 51);
    p.drawPath(mouth);
    // Of indices 0 to 9 this picks men 5 and 9; man 1 has the same remainder but is kept out by
    // the last test.
    if (!female && index % 4 == 1 && index > 2) {  // moustache
        p.setPen(Qt::NoPen);
        p.setBrush(hair);
        QPainterPath m;
        m.moveTo(cx, 48.5);
        m.cubicTo(cx - 4, 47, cx - 8, 48, cx - 8, 50.5);
        m.cubicTo(cx - 5, 49.5, cx - 2, 50, cx, 49.5);
        m.cubicTo(cx + 2, 50, cx + 5, 49.5, cx + 8, 50.5);
        m.cubicTo(cx + 8, 48, cx + 4, 47, cx, 48.5);
        p.drawPath(m);
    }
    return img;
}

} // namespace art
