#pragma once

#include <QWidget>

#include <vector>

class QListWidget;
class QPushButton;

// The stand-in plug-in's bank: a small window listing the player's props
// with their counts, closed by its own button.
class BankWindow : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString name;
        int count = 0;
    };
    // `scale`: the table's layout factor (1 on the large layout); the bank
    // shrinks with the table, letters and all.
    BankWindow(QWidget *owner, const std::vector<Item> &items, double scale = 1.0);
    QListWidget *List() const { return list_; }
    QPushButton *CloseButton() const { return close_; }
    // The rows again after a prop was used.
    void Show(const std::vector<Item> &items);

private:
    QListWidget *list_;
    QPushButton *close_;
};
