#pragma once

#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

// The stand-in plug-in's bank: a small window listing the player's props
// with their counts, closed by its own button. It is drawn as the table's
// own windows are (a wooden frame round green cloth, the title on a
// caption strip, the list in a sunken well), so that it sits among them as
// one of them, and it has no frame of the window system.
class BankWindow : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString name;
        int count = 0;
    };
    // `scale`: the table's layout factor (1 on the large layout); the bank
    // shrinks with the table, though no letter of it smaller than the
    // table's own text reads (TextFit::Readable).
    BankWindow(QWidget *owner, const std::vector<Item> &items, double scale = 1.0);
    QListWidget *List() const { return list_; }
    QPushButton *CloseButton() const { return close_; }
    QLabel *Title() const { return title_; }
    // The rows again after a prop was used.
    void Show(const std::vector<Item> &items);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double scale_;
    QLabel *title_;
    QLabel *hint_;
    QListWidget *list_;
    QPushButton *close_;
};
