// The quick phrases: the lit plate of the two phrase buttons, the
// phrase window's background and the four speech bubbles.
#include "art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

namespace art {

namespace {

const QColor kBubbleFill(255, 250, 228);
const QColor kBubbleShade(244, 232, 200);
const QColor kBubbleRim(120, 72, 30);

struct BubbleShape {
    QSize size;
    QRectF body;
    QPolygonF tail;  // the point towards the speaker's seat
};

// Sizes as the windows expect them; each tail points at its seat: down to
// the own seat, left, up, right.
BubbleShape Shape(int position)
{
    switch (position) {
    case 1:
        return {{198, 92}, {22, 2, 173, 87}, QPolygonF({{26, 30}, {1, 44}, {26, 56}})};
    case 2:
        return {{208, 104}, {2, 22, 203, 79}, QPolygonF({{86, 26}, {100, 1}, {120, 26}})};
    case 3:
        return {{208, 104}, {2, 2, 178, 99}, QPolygonF({{176, 38}, {206, 50}, {176, 64}})};
    default:
        return {{174, 92}, {2, 2, 169, 68}, QPolygonF({{28, 66}, {18, 90}, {56, 66}})};
    }
}

} // namespace

QImage SpeechBubble(int position)
{
    const BubbleShape s = Shape(position);
    // Magenta is the key colour: the window is cut to everything else. The
    // edge is drawn without smoothing so that no pixel half-blends with it.
    QImage img = Canvas(s.size.width(), s.size.height(), QColor(255, 0, 255));
    QPainter p(&img);
    QPainterPath outline;
    outline.addRoundedRect(s.body, 14, 14);
    QPainterPath tail;
    tail.addPolygon(s.tail);
    tail.closeSubpath();
    outline = outline.united(tail);
    p.setPen(Qt::NoPen);
    p.setBrush(kBubbleFill);
    p.drawPath(outline);
    // A quiet shade along the lower part of the body.
    p.setClipPath(outline);
    p.fillRect(QRectF(s.body.left(), s.body.bottom() - s.body.height() * 0.28, s.body.width(),
                      s.body.height() * 0.28),
               kBubbleShade);
    p.setClipping(false);
    p.setPen(QPen(kBubbleRim, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    return img;
}

QImage PhraseWindowBackground()
{
    QImage img = Canvas(320, 180);
    QPainter p(&img);
    Prepare(p);
    const QRectF all(0, 0, 320, 180);
    QLinearGradient g(all.topLeft(), all.bottomLeft());
    g.setColorAt(0, QColor(110, 66, 32));
    g.setColorAt(1, QColor(48, 26, 12));
    p.fillRect(all, g);
    p.setPen(QPen(QColor(214, 176, 92), 2));
    p.drawRect(all.adjusted(1, 1, -1, -1));
    // As tall as the strip above the list holds: the window shrinks with
    // the small table, and a 12-pixel title came out 9 pixels tall there.
    FitText(p, QRectF(8, 3, 200, 14.5), QStringLiteral("常用语 · 双击发送"), Sans(true), QColor(255, 236, 170));
    return img;
}

// The lit plate under a phrase button's caption, which the button writes
// itself at a size that reads on either table.
QImage PhraseButton()
{
    QImage img = Canvas(57, 13);
    QPainter p(&img);
    Prepare(p);
    const QRectF plate(0.5, 0.5, 56, 12);
    QLinearGradient g(plate.topLeft(), plate.bottomLeft());
    g.setColorAt(0, QColor(128, 70, 22, 235));
    g.setColorAt(1, QColor(70, 32, 8, 235));
    p.setPen(QPen(QColor(36, 16, 4), 1));
    p.setBrush(g);
    p.drawRoundedRect(plate, 4, 4);
    return img;
}

} // namespace art
