#include "bank_window.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

BankWindow::BankWindow(QWidget *owner, const std::vector<Item> &items)
    : QWidget(owner, Qt::Tool), list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("PropBank"));
    setWindowTitle(QStringLiteral("道具仓库"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("您的道具（F2-F6 使用）"), this);
    layout->addWidget(title);
    for (const Item &item : items)
        list_->addItem(QStringLiteral("%1  ×%2").arg(item.name).arg(item.count));
    layout->addWidget(list_);
    resize(220, 200);
}
