#pragma once

#include <QWidget>

class PictureImage;
class TextLabel;
struct Client;

// The horse notice: for five seconds before the sheet, on which players
// the dealer's two horses fell. Loaded once, then shown and hidden.
class tipMa : public QWidget {
    Q_OBJECT
public:
    explicit tipMa(Client &client, QWidget *parent = nullptr);

    PictureImage *imgmaname1 = nullptr;  // reads 庄家买的第一匹马:
    TextLabel *lblMaName1 = nullptr;
    PictureImage *imgmaname2 = nullptr;  // reads 庄家买的第二匹马:
    TextLabel *lblManame2 = nullptr;

    // Sizes the window and its widgets by the layout factor sy.
    void Form_Load();

private:
    Client &client_;
};
