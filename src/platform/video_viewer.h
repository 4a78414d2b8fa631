#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

class QMouseEvent;
class QPaintEvent;

namespace platform {

// A frame display: paints the last frame it was given, scaled to its box;
// black before the first one. Frames are JPEG bytes; bytes that do not
// decode leave the last picture in place.
class VideoViewer : public QWidget {
    Q_OBJECT
public:
    explicit VideoViewer(QWidget *parent);

    bool ViewOption0 = false, ViewOption1 = false;

    void ShowFrame(const QByteArray &frame);
    // The picture painted now (null before the first good frame), and how
    // many frames were handed in, good or not.
    const QImage &Picture() const { return picture_; }
    int FramesShown() const { return framesShown_; }

Q_SIGNALS:
    // The pointer moves over the view, with or without a button held:
    // the buttons held (1 left, 2 right, 4 middle), the keys (1 Shift,
    // 2 Ctrl, 4 Alt) and the place in twips of the view.
    void MouseMove(int Button, int Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    QImage picture_;
    int framesShown_ = 0;
};

} // namespace platform
