#pragma once

#include <QString>
#include <QWidget>

class PictureImage;
class TextLabel;
struct Client;

// The prompt that the table is over for the player: the coins ran short or
// the server ended the game. OK goes back to the hall, Cancel stays at the
// closed table.
class frmOtherExit : public QWidget {
    Q_OBJECT
public:
    explicit frmOtherExit(Client &client, QWidget *parent = nullptr);

    TextLabel *Label1 = nullptr;
    PictureImage *imgOK = nullptr;      // 确定
    PictureImage *imgCancel = nullptr;  // 取消

    void Form_Load();
    void imgOK_Click();
    void imgCancel_Click();

private:
    Client &client_;
};

namespace Operate {
// Writes `text` into the prompt (loading it when needed), makes it a
// top-most window centred on the table window and shows it without
// blocking the table.
void ShowOtherExit(Client &c, const QString &text);
}
