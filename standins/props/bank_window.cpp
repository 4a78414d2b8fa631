#include "bank_window.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

BankWindow::BankWindow(QWidget *owner, const std::vector<Item> &items, double scale)
    : QWidget(owner, Qt::Tool), list_(new QListWidget(this)), close_(new QPushButton(QStringLiteral("关闭"), this))
{
    QFont letters = font();
    letters.setPointSizeF(letters.pointSizeF() * scale);
    setFont(letters);
    setObjectName(QStringLiteral("PropBank"));
    setWindowTitle(QStringLiteral("道具仓库"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("您的道具（F2-F6 使用）"), this);
    layout->addWidget(title);
    layout->addWidget(list_);
    layout->addWidget(close_, 0, Qt::AlignRight);
    const int margin = int(std::lround(9 * scale));
    layout->setContentsMargins(margin, margin, margin, margin);
    connect(close_, &QPushButton::clicked, this, &QWidget::hide);
    Show(items);
    resize(int(std::lround(220 * scale)), int(std::lround(230 * scale)));
}

void BankWindow::Show(const std::vector<Item> &items)
{
    list_->clear();
    for (const Item &item : items)
        list_->addItem(QStringLiteral("%1  ×%2").arg(item.name).arg(item.count));
}
