#pragma once

#include "window/table_controls.h"

#include <QFont>

// A name label that shows the whole name: a name too long for the design's
// field is drawn in a smaller size of the label's own font.
class FittedLabel : public TextLabel {
public:
    using TextLabel::TextLabel;
    // The font the text is drawn in.
    QFont ShownFont() const;
    // The text as drawn: ending in an ellipsis where the label cannot
    // hold it in ShownFont.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent *e) override;
};
