#pragma once

#include <QWidget>

#include <array>

class PictureImage;
struct Client;

// The sound and video settings dialog: five rows, each switched on or off
// by its button the moment it is clicked (music, system sounds, function
// sounds, the voices' dialect, video chat). OK closes it; Cancel closes it
// and switches back the first four rows changed since it was loaded or last
// closed. The video row is saved at once and never switched back.
class VosSet : public QWidget {
    Q_OBJECT
public:
    explicit VosSet(Client &client, QWidget *owner = nullptr);

    std::array<PictureImage *, 5> Image1{};    // the row labels
    std::array<PictureImage *, 5> Command2{};  // the row buttons
    std::array<PictureImage *, 2> Command1{};  // 0 OK, 1 Cancel
    // Flipped at every click of the row since the last load, OK or Cancel.
    std::array<bool, 5> rowChanged{};

    void Form_Load();
    void Command2_Click(int Index);
    void Command1_Click(int Index);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void MusicRow();
    void SysSoundRow();
    void SoundRow(bool tellPlugin);
    void DialectRow();
    void VideoRow();
    void SetRowPicture(int row, bool on);

    Client &client_;
};

namespace Forms {
// The dialog when it is loaded, else nothing.
VosSet *LoadedSettings(const Client &c);
} // namespace Forms
