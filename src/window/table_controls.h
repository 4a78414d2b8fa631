#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>

class QMouseEvent;
class QPaintEvent;

// The kinds of control the table window is built from. Images and labels
// are light controls drawn on their container; the others have a window of
// their own and stay above them (see Stacking).
//
// None of them takes the second click of a double click for a click of its
// own: a hurried player double-clicks what he means to click once, and the
// second click must not undo the first (close what it opened, take back a
// choice) nor act on what the first put under the pointer.

// A picture with a Stretch flag: a stretching image keeps its box and
// scales the picture into it, the others take the size of each picture
// they are given.
class PictureImage : public QLabel {
    Q_OBJECT
public:
    explicit PictureImage(QWidget *parent);

    bool Stretch() const { return hasScaledContents(); }
    void SetStretch(bool on);
    // A picture that only stops taking clicks when disabled, drawn in its
    // own colours rather than greyed.
    void SetPlainWhenDisabled(bool on) { plainWhenDisabled_ = on; }
    // Text written over whatever picture the box shows, in its font made
    // as large as a player reads (however small the box is scaled) and
    // drawn a little closer where the box's width needs it; its letters,
    // not its line box, in the box's middle. A caption drawn into a picture
    // shrank with the smaller table until it no longer read.
    void SetCaption(const QString &text, const QColor &colour);
    const QString &Caption() const { return caption_; }
    const QColor &CaptionColour() const { return captionColour_; }
    // The font the caption is drawn in at the box's present width.
    QFont CaptionFont() const;

Q_SIGNALS:
    void clicked();
    void mouseDown(Qt::MouseButton button, QPointF at);
    void mouseMove(Qt::MouseButtons buttons, QPointF at);
    void mouseUp(Qt::MouseButton button, QPointF at);
    void mouseLeave();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void PaintCaption();

    bool plainWhenDisabled_ = false;
    bool secondOfDouble_ = false;  // the press was a double click's second
    QString caption_;
    QColor captionColour_;
};

// A caption on a transparent background.
class TextLabel : public QLabel {
    Q_OBJECT
public:
    explicit TextLabel(QWidget *parent);

Q_SIGNALS:
    void clicked();
    void mouseMove(Qt::MouseButtons buttons, QPointF at);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
};

// A container with a picture of its own, drawn from the top-left corner at
// its natural size (never stretched, cut at the box's edges). Its click is
// a press on the box itself, on none of its controls.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent);

    void SetPicture(const QPixmap &picture);
    const QPixmap &Picture() const { return picture_; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    QPixmap picture_;
};

// A control array indexed First..Last as the design numbers it. Indexes
// outside the range give no control.
template <class T, int First, int Last>
class ControlArray {
public:
    static constexpr int first = First;
    static constexpr int last = Last;
    static constexpr std::size_t count = std::size_t(Last - First + 1);

    T *at(long long i) const
    {
        return (i < First || i > Last) ? nullptr : items_[std::size_t(i - First)];
    }
    T *operator[](long long i) const { return at(i); }
    void Set(int i, T *w) { items_.at(std::size_t(i - First)) = w; }
    static constexpr std::size_t size() { return count; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::array<T *, count> items_{};
};
