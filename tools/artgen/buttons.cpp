// Buttons of the table, the claims, the dialogs and the prompts, and the
// claim words.
#include "art.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace art {

namespace {

// Paints the button pictures and the claim words, each from its arguments alone. The button
// functions pick a Scheme of five colours, and mostly a size, and hand them to GradientButton,
// which lays down the body, then the gloss, then the caption, so later layers cover earlier ones.
// ClaimWord takes another path: it has no body and fills the letters themselves with a gradient,
// and PromptWord is a fixed call of it.
struct Scheme {
    QColor top, bottom, border, text, textOutline;
};

QImage GradientButton(QSize size, const QString &caption, const Scheme &s, qreal radiusFactor = 0.32,
                      qreal textScale = 0.62, QPointF shift = {})
{
    QImage img = Canvas(size.width(), size.height());
    QPainter p(&img);
    Prepare(p);
    // The half-pixel inset centres the outline on the outermost pixels; on the image's very edge
    // half of it would be cut off.
    const QRectF all(0.5, 0.5, size.width() - 1, size.height() - 1);
    const qreal radius = std::min(all.width(), all.height()) * radiusFactor;
    QLinearGradient g(all.topLeft(), all.bottomLeft());
    g.setColorAt(0, s.top);
    g.setColorAt(0.5, Mix(s.top, s.bottom, 0.55));
    g.setColorAt(1, s.bottom);
    p.setPen(QPen(s.border, 1.2));
    p.setBrush(g);
    p.drawRoundedRect(all, radius, radius);
    // Gloss on the upper half.
    const QRectF gloss(all.left() + 2, all.top() + 1.5, all.width() - 4, all.height() * 0.45);
    // White that fades from alpha 120 to 10 lets the scheme's colours show through, so one gloss
    // serves all schemes.
    QLinearGradient gl(gloss.topLeft(), gloss.bottomLeft());
    gl.setColorAt(0, QColor(255, 255, 255, 120));
    gl.setColorAt(1, QColor(255, 255, 255, 10));
    // The border pen is still set here and would draw a second outline round the gloss.
    p.setPen(Qt::NoPen);
    p.setBrush(gl);
    p.drawRoundedRect(gloss, radius * 0.8, radius * 0.8);
    if (!caption.isEmpty()) {
        const qreal h = all.height() * textScale;
        const qreal w = all.width() * 0.78;
        const QRectF box(all.center().x() - w / 2 + shift.x(), all.center().y() - h / 2 + shift.y(), w, h);
        // The letters' outline grows with the text but stays at least 0.8 wide, a floor that
        // applies to boxes under about 13.3 pixels high.
        FitText(p, box, caption, Sans(true), s.text, s.textOutline, std::max<qreal>(0.8, h * 0.06));
    }
    return img;
}

} // namespace

// Lit and unlit differ in colours alone, so two pictures of one size can be swapped without the
// button's shape moving.
QImage TableButton(QSize size, const QString &caption, bool lit)
{
    const Scheme normal{QColor(0x5a, 0x8f, 0xd6), QColor(0x1a, 0x3e, 0x7c), QColor(0x0e, 0x25, 0x4d),
                        QColor(0xff, 0xff, 0xff), QColor(0x0c, 0x22, 0x48)};
    const Scheme bright{QColor(0x9c, 0xd8, 0xff), QColor(0x2f, 0x7c, 0xd6), QColor(0xff, 0xd8, 0x4a),
                        QColor(0xff, 0xf4, 0x9c), QColor(0x10, 0x36, 0x70)};
    return GradientButton(size, caption, lit ? bright : normal);
}

// `button` indexes the captions directly and must be 0 to 5; `state` is 0 idle, 1 offered, 2
// pressed.
QImage ClaimButton(int button, int state)
{
    static const QStringList captions{QStringLiteral("吃"), QStringLiteral("碰"), QStringLiteral("杠"),
                                      QStringLiteral("胡"), QStringLiteral("过"),
                                      QStringLiteral("报告错误")};
    const Scheme idle{QColor(0xd4, 0xd4, 0xd0), QColor(0x8e, 0x8e, 0x8a), QColor(0x6a, 0x6a, 0x66),
                      QColor(0x6e, 0x6e, 0x6a), QColor(0xe8, 0xe8, 0xe4)};
    // Pass is offered in a calm green, the claims in red.
    const Scheme offered = button == 4
        ? Scheme{QColor(0x7e, 0xe0, 0x8e), QColor(0x1e, 0x8a, 0x3e), QColor(0xff, 0xe0, 0x5a),
                 QColor(0xff, 0xff, 0xff), QColor(0x0c, 0x4a, 0x1e)}
        : Scheme{QColor(0xff, 0xa8, 0x6a), QColor(0xc8, 0x1e, 0x1e), QColor(0xff, 0xe0, 0x5a),
                 QColor(0xff, 0xf6, 0xc8), QColor(0x6a, 0x0a, 0x0a)};
    // Pressed is derived from offered, so pass stays green and the claims red. The dark colour
    // moves to the top and the light one, darkened, to the bottom, which makes the button look
    // sunken.
    Scheme pressed = offered;
    pressed.top = offered.bottom;
    pressed.bottom = offered.top.darker(130);
    pressed.border = offered.bottom.darker(180);
    const Scheme &s = state == 0 ? idle : state == 1 ? offered : pressed;
    const QPointF shift = state == 2 ? QPointF(0, 1.5) : QPointF();
    // The long caption gets a wide, low button of one size in each state.
    if (button == 5)
        return GradientButton(QSize(70, 28), captions[5], s, 0.3, 0.6, shift);
    // The pressed picture is two pixels taller than the others, so its size can't be taken from
    // the idle one.
    const QSize size(50, state == 2 ? 71 : 69);
    return GradientButton(size, captions[button], s, 0.28, 0.52, shift);
}

QImage ClaimWord(QSize size, const QString &word)
{
    QImage img = Canvas(size.width(), size.height());
    QPainter p(&img);
    Prepare(p);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0xff, 0xf3, 0x7a));
    g.setColorAt(0.55, QColor(0xff, 0xb8, 0x1c));
    g.setColorAt(1, QColor(0xff, 0x7a, 0x10));
    // The outline is 6% of the shorter side, at least 1.5: a 78 x 38 word gets 2.28.
    const qreal outline = std::max<qreal>(1.5, std::min(size.width(), size.height()) * 0.06);
    FitText(p, QRectF(0, 0, size.width(), size.height()), word, Sans(true), g, QColor(0x9a, 0x10, 0x10),
            outline);
    return img;
}

// `style` is a direct index into the table and must be 0 to 4.
QImage DialogButton(QSize size, const QString &caption, int style, bool lit)
{
    // 0 confirm (green), 1 cancel (red-brown), 2 switch off (grey),
    // 3 switch on (green), 4 dialect (blue).
    static const Scheme schemes[] = {
        {QColor(0x8a, 0xd8, 0x7a), QColor(0x2a, 0x86, 0x2e), QColor(0x17, 0x4e, 0x1a), Qt::white,
         QColor(0x14, 0x44, 0x16)},
        {QColor(0xf0, 0xa0, 0x84), QColor(0xa8, 0x3a, 0x26), QColor(0x5c, 0x1c, 0x12), Qt::white,
         QColor(0x56, 0x16, 0x0c)},
        {QColor(0xd8, 0xd8, 0xd8), QColor(0x80, 0x80, 0x80), QColor(0x50, 0x50, 0x50), Qt::white,
         QColor(0x40, 0x40, 0x40)},
        {QColor(0x9a, 0xe8, 0x8a), QColor(0x2e, 0x9a, 0x34), QColor(0x17, 0x4e, 0x1a), Qt::white,
         QColor(0x14, 0x44, 0x16)},
        {QColor(0x8a, 0xc0, 0xf0), QColor(0x28, 0x5c, 0xb0), QColor(0x12, 0x2c, 0x5c), Qt::white,
         QColor(0x10, 0x28, 0x54)},
    };
    // A copy, because the table is static: lighting the entry itself would leave it lit for later
    // calls.
    Scheme s = schemes[style];
    if (lit) {
        // The lower colour is raised more than the upper, which flattens the gradient; the confirm
        // green's strongest channel goes from 134 to about 181 at the bottom.
        s.top = s.top.lighter(125);
        s.bottom = s.bottom.lighter(135);
        s.border = QColor(0xff, 0xd8, 0x4a);
        s.text = QColor(0xff, 0xf6, 0xb0);
    }
    // The captions fill most of the button's height: the dialogs shrink
    // with the small table, and at 0.6 their characters came out 9 pixels
    // tall there.
    return GradientButton(size, caption, s, 0.35, 0.74);
}

QImage PromptButton(const QString &caption, bool hover)
{
    const Scheme normal{QColor(0xff, 0xc8, 0x5a), QColor(0xc8, 0x5a, 0x10), QColor(0x6a, 0x2a, 0x06),
                        Qt::white, QColor(0x5a, 0x20, 0x04)};
    const Scheme lit{QColor(0xff, 0xee, 0x9a), QColor(0xf0, 0x86, 0x1c), QColor(0xff, 0xff, 0xff),
                     QColor(0xff, 0xfa, 0xd8), QColor(0x7a, 0x30, 0x06)};
    return GradientButton(QSize(66, 38), caption, hover ? lit : normal, 0.3, 0.55);
}

QImage PromptWord()
{
    return ClaimWord(QSize(78, 38), QStringLiteral("出争"));
}

} // namespace art

namespace art {

QImage BankButton(bool lit)
{
    const Scheme normal{QColor(0xff, 0xe0, 0x7a), QColor(0xb8, 0x7a, 0x12), QColor(0x6a, 0x44, 0x06),
                        QColor(0x7a, 0x20, 0x06), QColor(0xff, 0xf4, 0xc0)};
    const Scheme bright{QColor(0xff, 0xf6, 0xb8), QColor(0xe8, 0xa8, 0x26), QColor(0xff, 0xff, 0xff),
                        QColor(0xa0, 0x10, 0x06), QColor(0xff, 0xfa, 0xe0)};
    return GradientButton(QSize(55, 31), QStringLiteral("道具"), lit ? bright : normal);
}

} // namespace art
