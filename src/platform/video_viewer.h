#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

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

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage picture_;
    int framesShown_ = 0;
};

} // namespace platform
