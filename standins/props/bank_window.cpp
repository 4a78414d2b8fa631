#include "bank_window.h"

#include "window/ink_height.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// The table's wood, cloth and gold.
const QColor kWoodLight(122, 74, 38);
const QColor kWoodDark(54, 30, 14);
const QColor kGold(214, 176, 92);
const QColor kCloth(30, 100, 58);
const QColor kClothDark(16, 64, 36);
const QColor kText(255, 236, 190);

// Design pixels of the large table.
constexpr int kWidth = 220, kHeight = 230;
constexpr int kFrame = 3, kStrip = 24, kMargin = 10;

} // namespace

BankWindow::BankWindow(QWidget *owner, const std::vector<Item> &items, double scale)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint),
      scale_(scale),
      title_(new QLabel(QStringLiteral("道具仓库"), this)),
      hint_(new QLabel(QStringLiteral("您的道具（F2-F6 使用）"), this)),
      list_(new QListWidget(this)),
      close_(new QPushButton(QStringLiteral("关闭"), this))
{
    setObjectName(QStringLiteral("PropBank"));
    setWindowTitle(QStringLiteral("道具仓库"));
    const auto px = [scale](double v) { return int(std::lround(v * scale)); };
    const auto letters = [&](double size, bool bold) {
        QFont f = font();
        f.setPixelSize(std::max(1, px(size)));
        f.setBold(bold);
        // Shrunk with the table, no smaller than the table's own text
        // reads: its digits (the counts, F2-F6) stand shorter than its
        // nominal size.
        return TextFit::Readable(f);
    };
    title_->setFont(letters(15, true));
    title_->setStyleSheet(QStringLiteral("color: rgb(214, 176, 92); background: transparent;"));
    title_->setGeometry(px(kMargin), px(kFrame), px(kWidth - 2 * kMargin), px(kStrip - kFrame));
    hint_->setFont(letters(13, false));
    hint_->setStyleSheet(QStringLiteral("color: rgb(255, 236, 190); background: transparent;"));
    // Each part as tall as its letters need where the design's pixels,
    // shrunk with the small table, no longer hold them: the hint's
    // characters touched the caption strip and the last prop was cut.
    const int hintHeight = std::max(px(20), QFontMetrics(hint_->font()).height());
    hint_->setGeometry(px(kMargin), px(kStrip + 4), px(kWidth - 2 * kMargin), hintHeight);
    list_->setFont(letters(14, false));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: rgba(0, 0, 0, 90); color: rgb(255, 236, 190);"
                                        " border: 1px solid rgba(230, 200, 120, 150); border-radius: 4px; }"
                                        "QListWidget::item:selected { background: rgba(214, 176, 92, 110); }"));
    list_->setGeometry(px(kMargin), hint_->geometry().bottom() + 1 + px(4), px(kWidth - 2 * kMargin), px(122));
    close_->setFont(letters(13, true));
    close_->setCursor(Qt::PointingHandCursor);
    close_->setStyleSheet(QStringLiteral("QPushButton { color: rgb(255, 236, 190); background: qlineargradient(x1:0, "
                                         "y1:0, x2:0, y2:1, stop:0 rgb(128, 80, 40), stop:1 rgb(52, 28, 12));"
                                         " border: 1px solid rgb(214, 176, 92); border-radius: 4px; }"
                                         "QPushButton:hover { background: rgb(150, 96, 48); }"));
    connect(close_, &QPushButton::clicked, this, &QWidget::hide);
    Show(items);
    // The list holds every prop's row; the close button and the window's
    // foot follow it down.
    const int rows = list_->count() > 0 ? list_->count() * list_->sizeHintForRow(0) : 0;
    list_->resize(list_->width(), std::max(list_->height(), rows + 2 * list_->frameWidth() + 4));
    const int closeTop = std::max(px(kHeight - kMargin - 26), list_->geometry().bottom() + 1 + px(kMargin));
    close_->setGeometry(px(kWidth - kMargin - 70), closeTop, px(70), px(26));
    setFixedSize(px(kWidth), closeTop + px(26) + px(kMargin));
}

void BankWindow::Show(const std::vector<Item> &items)
{
    list_->clear();
    for (const Item &item : items)
        list_->addItem(QStringLiteral("%1  ×%2").arg(item.name).arg(item.count));
}

void BankWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // Every pixel opaque: the table does not show through.
    QLinearGradient wood(r.topLeft(), r.bottomRight());
    wood.setColorAt(0, kWoodLight);
    wood.setColorAt(0.5, kWoodDark);
    wood.setColorAt(1, kWoodLight);
    p.fillRect(r, wood);
    const double frame = std::max(2.0, kFrame * scale_);
    const QRectF cloth = r.adjusted(frame, frame, -frame, -frame);
    QRadialGradient felt(cloth.center(), std::max(cloth.width(), cloth.height()) * 0.75);
    felt.setColorAt(0, kCloth);
    felt.setColorAt(1, kClothDark);
    p.fillRect(cloth, felt);
    // The caption strip.
    const QRectF strip(cloth.left(), cloth.top(), cloth.width(), (kStrip - kFrame) * scale_);
    QLinearGradient band(strip.topLeft(), strip.bottomLeft());
    band.setColorAt(0, QColor(128, 80, 40));
    band.setColorAt(1, QColor(52, 28, 12));
    p.fillRect(strip, band);
    p.setPen(QPen(kGold, 1));
    p.drawLine(QPointF(strip.left(), strip.bottom() + 0.5), QPointF(strip.right(), strip.bottom() + 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(cloth.adjusted(-0.5, -0.5, 0.5, 0.5));
    p.setPen(QPen(QColor(0, 0, 0, 140), 1));
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}
