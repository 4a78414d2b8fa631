#pragma once

#include <QWidget>

#include <array>

class PictureImage;
class FittedLabel;
class TextLabel;
class QListWidget;
class QMouseEvent;
class QResizeEvent;
struct Client;

// The hero board (英雄榜): one row per settled hand with its number and each
// position's result, the names and avatars above the columns, the running
// totals below. A click on a result, or a double click on a hand number,
// shows that hand's sheet again in the Score window.
class Hero : public QWidget {
    Q_OBJECT
public:
    explicit Hero(Client &client, QWidget *parent = nullptr);

    QListWidget *Num = nullptr;
    std::array<QListWidget *, 4> Grade{};
    std::array<FittedLabel *, 4> ID{};
    std::array<PictureImage *, 4> Tou{};
    std::array<TextLabel *, 4> sumScore{};
    TextLabel *Label1 = nullptr;
    TextLabel *Label2 = nullptr;
    std::array<PictureImage *, 2> Image1{};

    void Form_Load();
    // Dragging anywhere on the board moves it.
    void Form_MouseDown(int Button, int Shift, float X, float Y);
    void Grade_Click(int Index);
    void Num_Click();
    void Num_DblClick();
    void Image1_Click(int Index);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    // Loads hand `row` + 1 into the Score window and shows it over the table.
    void ShowHand(int row);
    // The Score window centred over the table, shown and in front.
    void ShowScore();
    // The lists and the totals below them laid out for the board's height.
    void LayOutHeight();
    Client &client_;
    QPoint dragFrom_;
    bool dragging_ = false;
};
