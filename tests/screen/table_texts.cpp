/*
 * Measures the texts the table window shows on a screenshot, comparing each with what the window
 * draws when asked directly, and turns the results into checks. TableTexts walks the form's
 * widgets and picks a route for each. Text the table writes itself goes through Drawn, which takes
 * it away for a moment and measures what changed; words that belong to a picture go through
 * PictureWords, which sorts pixels by colour. Each route fills a ShownText, which MarkCovered may
 * then downgrade and CheckTextsRead judges. The shot must show the table's present state, since it
 * is compared with fresh drawings of the widgets.
 */
#include "table_texts.h"

#include "client.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "table/seat.h"
#include "window/ink_height.h"
#include "window/main_form.h"
#include "window/stacking.h"
#include "window/text_fit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <vector>

namespace ScreenCheck {

namespace {

// `at` (a rectangle of the screen) as `w`'s window draws it now.
QImage WindowDrawn(const QWidget *w, const QRect &at)
{
    // The window is drawn, not the widget alone, so siblings and the ground behind a transparent
    // label are in the picture too. Other windows are not: a dialog lying over the place appears
    // in the shot but not here, and lowers the match. The fixed pixel format leaves alpha out of
    // the comparison.
    QWidget *window = w->window();
    return window->grab(QRect(window->mapFromGlobal(at.topLeft()), at.size()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// A text the table draws itself: measured against the same place drawn
// without it (`clear` takes the text away, `restore` puts it back).
ShownText Drawn(const QImage &shot, const QString &what, const QWidget *w, const QRect &at, const QString &text,
                const QFont &font, QRgb colour, const std::function<bool(int)> &fits, const std::function<void()> &clear,
                const std::function<void()> &restore)
{
    // Clears and restores the live widget, so the caller's `restore` must put back exactly what
    // `clear` removed, or the texts measured later would meet a changed table. `place` stays empty
    // on this route; MarkCovered then falls back on `inked`.
    ShownText t{what, text, w->isVisible(), true, {}, {}, {}, w, {}};
    // What of the text's place the table window shows (a label may reach
    // past its edge with no letters there).
    const QRect box = at & OnScreen(w->window()) & shot.rect();
    // A hidden widget, or one wholly outside its window or the shot, is reported as not shown, and
    // its text is never touched.
    if (!t.shown || box.isEmpty()) {
        t.shown = false;
        return t;
    }
    // The width handed over is what is left after clipping. A label 100 pixels wide with 20 of
    // them past the window's edge holds a text of 75 pixels, but not one of 85.
    const bool fit = fits(box.width());
    // Must come before `clear`: the shot still has the text, so it can only match a drawing that
    // has it as well.
    const double same = Match(shot, box, WindowDrawn(w, box));
    t.whole = fit && same > 0.9;
    if (!fit)
        t.over << QStringLiteral("cut in %1").arg(Describe(box));
    if (same <= 0.9)
        t.over << QStringLiteral("%1% as drawn").arg(int(same * 100));
    // The same box is drawn again without its text. What differs between this bare ground and the
    // shot can be put down to the letters, whatever picture lies behind them. The text comes back
    // before the measuring starts.
    clear();
    const QImage bare = WindowDrawn(w, box);
    restore();
    t.ink = InkOverBare(shot, box, bare, colour, font, text, &t.inked);
    return t;
}

// The text, font and box are copied before anything is cleared, so `restore` does not depend on
// what the label holds by then. The height compared is that of the ink, not the font's line
// height, so a tight box passes as long as the letters themselves fit.
ShownText LabelText(const QImage &shot, const QString &what, QLabel *label)
{
    const QString text = label->text();
    const QFont font = label->font();
    const QRect inside = label->contentsRect();
    const auto fits = [=](int shownWidth) {
        return QFontMetrics(font).horizontalAdvance(text) <= std::min(inside.width(), shownWidth) &&
               TextFit::InkHeight(font, text) <= inside.height();
    };
    return Drawn(
        shot, what, label, OnScreen(label), text, font, label->palette().color(QPalette::WindowText).rgb(), fits,
        [label] { label->setText(QString()); }, [label, text] { label->setText(text); });
}

// A label of several lines (a prompt over its seconds, a tally of a line
// a player), each line measured on its own where the label sets it.
std::vector<ShownText> LabelLines(const QImage &shot, const QString &what, QLabel *label)
{
    const QString text = label->text();
    const QStringList lines = text.split(u'\n');
    if (lines.size() == 1)
        return {LabelText(shot, what, label)};
    const QFont font = label->font();
    const QFontMetrics metrics(font);
    const QRect inside = label->contentsRect();
    const int spacing = metrics.lineSpacing();
    const int height = int(lines.size()) * spacing;
    // Works out where the block of lines begins from the label's vertical alignment. Three lines
    // of 16 pixels centred in a box 60 high make a block of 48, start 6 pixels down and stand at
    // 6, 22 and 38. With neither centre nor bottom set, the block starts at the top.
    int top = inside.top();
    if (label->alignment() & Qt::AlignVCenter)
        top += (inside.height() - height) / 2;
    else if (label->alignment() & Qt::AlignBottom)
        top += inside.height() - height;
    std::vector<ShownText> out;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString line = lines[k];
        // A blank line has no ink to measure, but it still takes up its height: `k` counts it, so
        // the lines below keep their places and numbers.
        if (line.trimmed().isEmpty())
            continue;
        // The width is tested for this line alone, the height for the whole block. When the block
        // is too tall for the label, each of its lines is reported as cut, even those that stand
        // wholly in sight.
        const auto fits = [=](int shownWidth) {
            return metrics.horizontalAdvance(line) <= std::min(inside.width(), shownWidth) && height <= inside.height();
        };
        const QRect at(label->mapToGlobal(QPoint(inside.left(), top + int(k) * spacing)),
                       QSize(inside.width(), spacing));
        // Clearing takes away all the lines at once, but only this line's box is compared, so its
        // neighbours add nothing to the measured ink.
        out.push_back(Drawn(
            shot, QStringLiteral("%1 line %2").arg(what).arg(k), label, at, line, font,
            label->palette().color(QPalette::WindowText).rgb(), fits, [label] { label->setText(QString()); },
            [label, text] { label->setText(text); }));
    }
    return out;
}

// The caption is set together with its colour, so the colour is read first and handed back both
// when clearing and when restoring.
ShownText CaptionText(const QImage &shot, const QString &what, PictureImage *image)
{
    const QString text = image->Caption();
    const QColor colour = image->CaptionColour();
    const QFont font = image->CaptionFont();
    const auto fits = [=](int shownWidth) {
        return QFontMetrics(font).horizontalAdvance(text) <= shownWidth &&
               TextFit::InkHeight(font, text) <= image->height();
    };
    return Drawn(
        shot, what, image, OnScreen(image), text, font, colour.rgb(), fits,
        [image, colour] { image->SetCaption(QString(), colour); },
        [image, text, colour] { image->SetCaption(text, colour); });
}

// A line of the message strip, in the font and the length its rows draw
// it: never below a readable size, what the row cannot hold elided.
ShownText StripText(const QImage &shot, const QString &what, QListWidget *list, int row)
{
    // Repeats the row's own choice of font and eliding, because the letters on the screen may be
    // smaller or fewer than the item's text. The result carries the elided text, so a message
    // shows what the player could read.
    QListWidgetItem *item = list->item(row);
    const QString text = item->text();
    const QRect line = list->visualItemRect(item);
    const QRect r = line.adjusted(1, 0, -1, 0);
    // A font set on the item itself goes before the list's font; without one the row falls back on
    // the list's.
    const QFont itemFont = item->data(Qt::FontRole).isValid() ? item->font() : list->font();
    const QFont font = TextFit::LineFont(itemFont, text, r.size());
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, r.width());
    // Settled here from the row's full rectangle, since a row scrolled partly out of the viewport
    // counts as cut. The width needs no test, as eliding has already made the text fit, and so
    // `fits` ignores its argument.
    const bool whole = list->viewport()->rect().contains(line) && TextFit::InkHeight(font, shown) <= r.height();
    const auto fits = [whole](int) { return whole; };
    const QRect at(list->viewport()->mapToGlobal(line.topLeft()), line.size());
    return Drawn(
        shot, what, list, at, shown, font, list->palette().color(QPalette::Text).rgb(), fits,
        [list, item] {
            // With the model's signals blocked, nothing connected to it hears of the passing
            // change. The grab paints the window afresh and reads the emptied item all the same.
            const QSignalBlocker quiet(list->model());
            item->setText(QString());
        },
        [list, item, text] {
            const QSignalBlocker quiet(list->model());
            item->setText(text);
        });
}

// The place is drawn in by 2 pixels on each side, which leaves the box's border out of the
// comparison, and the text has to fit the narrower width.
ShownText BoxText(const QImage &shot, const QString &what, QLineEdit *box)
{
    const QString text = box->text();
    const QFont font = box->font();
    const auto fits = [=](int shownWidth) {
        return QFontMetrics(font).horizontalAdvance(text) <= shownWidth &&
               TextFit::InkHeight(font, text) <= box->contentsRect().height();
    };
    return Drawn(
        shot, what, box, OnScreen(box).adjusted(2, 2, -2, -2), text, font, box->palette().color(QPalette::Text).rgb(),
        fits, [box] { box->setText(QString()); }, [box, text] { box->setText(text); });
}

// Words drawn into a picture: the part `part` of the picture (fractions of
// its box) where they stand, their colour `fill` and their rim `rim`. A
// pixel is ink where it keeps close to the letters' colour, nearer it than
// the rim: the glossy or coloured ground around the letters stays out.
// On a glossy or grey button the ground itself comes near the letters'
// colour: there (`outlined`) a pixel is ink only where the letters' rim
// lies close on both sides of it, across or down, as it does inside a
// stroke and nowhere on the bare ground.
ShownText PictureWords(const QImage &shot, const QString &what, const QLabel *picture, const QString &text,
                       const QRectF &part, std::initializer_list<QRgb> fills, QRgb rim, bool outlined = false)
{
    // Nothing can be cleared here, as the words are part of the pixmap, so ink is told by colour
    // alone. `text` must not be empty, because its first character decides which kind the height
    // is booked under.
    ShownText t{what, text, picture->isVisible() && !picture->pixmap().isNull(), true, {}, {}, {}, picture, {}};
    const QRect all = OnScreen(picture);
    // The fractions are scaled to the picture's present size and rounded outwards to whole pixels,
    // so no edge row of a letter is lost; the last step keeps the rounding inside the picture.
    const QRect at = QRectF(all.x() + part.x() * all.width(), all.y() + part.y() * all.height(),
                            part.width() * all.width(), part.height() * all.height())
                         .toAlignedRect() &
                     all;
    const QRect box = at & shot.rect();
    if (!t.shown || box.isEmpty()) {
        t.shown = false;
        return t;
    }
    t.place = box;
    // Two conditions: the words' place lies wholly on the shot, and the picture as a whole looks
    // as its window draws it. Something lying over another part of the picture can therefore also
    // fail its words.
    t.whole = box == at && Match(shot, all & shot.rect(), WindowDrawn(picture, all & shot.rect())) > 0.9;
    const std::vector<QRgb> colours(fills);
    const auto fill = [colours, rim](QRgb p) {
        for (QRgb f : colours)
            if (ChannelDistance(p, f) <= 56 && ChannelDistance(p, f) < ChannelDistance(p, rim))
                return true;
        return false;
    };
    // A pixel that counts as a letter's fill is never rim as well, so the two classes stay apart
    // where the colours are close. The test on the box also keeps the search below from reading
    // outside the shot.
    const auto rimAt = [&](int x, int y) {
        return box.contains(x, y) && ChannelDistance(shot.pixel(x, y), rim) <= 56 && !fill(shot.pixel(x, y));
    };
    // Half a stroke and its rim.
    const int reach = std::max(3, box.height() / 8);
    const auto rimWithin = [&](int x, int y, int dx, int dy) {
        for (int k = 1; k <= reach; ++k)
            if (rimAt(x + k * dx, y + k * dy))
                return true;
        return false;
    };
    QImage mask(box.size(), QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            // An outlined stroke needs rim on two opposite sides, left and right or above and
            // below. Rim on one side only is what the ground next to a letter has, and that is not
            // ink.
            const bool ink = fill(shot.pixel(x, y)) &&
                             (!outlined || (rimWithin(x, y, -1, 0) && rimWithin(x, y, 1, 0)) ||
                              (rimWithin(x, y, 0, -1) && rimWithin(x, y, 0, 1)));
            if (ink) {
                // The mask has its origin at the box's corner, while `inked` stays in screen
                // coordinates, so that MarkCovered can compare it with other texts.
                mask.setPixel(x - box.left(), y - box.top(), qRgb(0, 0, 0));
                t.inked |= QRect(x, y, 1, 1);
            }
        }
    // Without ink the height is 0 and `inked` stays false, which CheckTextsRead takes as
    // unreadable.
    const int rows = InkRows(mask, mask.rect(), [](QRgb p) { return qRed(p) == 0; });
    t.ink.inked = rows > 0;
    // Letters that reach the edge of their place run into something else
    // drawn there (a seal's ring, the next word), or past it.
    if (rows > 0 && (t.inked.top() == box.top() || t.inked.bottom() == box.bottom())) {
        t.whole = false;
        t.over << QStringLiteral("ink reaches the edge of %1").arg(Describe(box));
    }
    // Words of one kind: all Chinese characters, or all digits.
    (text.front().isDigit() ? t.ink.digits : t.ink.characters) = rows;
    return t;
}

// Gives names such as "coins of position 1". CheckAmong finds texts by the whole name and
// CheckKindsRead by its beginning, so rewording one here changes what those checks match.
QString Seat(const char *what, std::size_t i) { return QStringLiteral("%1 of position %2").arg(QLatin1String(what)).arg(i); }

} // namespace

std::vector<ShownText> TableTexts(const QImage &shot, Client &c)
{
    MainForm &f = *c.form;
    std::vector<ShownText> texts;
    // Hidden and empty labels add no entry. Their absence comes to light only when a check names
    // them among its wanted texts.
    const auto label = [&](const QString &what, TextLabel *l) {
        if (l->isVisible() && !l->text().isEmpty())
            for (ShownText &line : LabelLines(shot, what, l))
                texts.push_back(std::move(line));
    };
    for (std::size_t i = 0; i < 4; ++i) {
        label(Seat("name", i), f.Nid[i]);
        label(Seat("coins", i), f.Cash[i]);
        label(Seat("level", i), f.Level[i]);
    }
    label(QStringLiteral("place"), f.Location);
    label(QStringLiteral("clock"), f.Number);
    label(QStringLiteral("dice factor"), f.lblDifen);
    label(QStringLiteral("wealth factor"), f.lbwealth);
    for (std::size_t i = 0; i < f.lbfont.size(); ++i)
        label(QStringLiteral("rule %1").arg(i), f.lbfont[i]);
    label(QStringLiteral("dealer's wind"), f.Zhuang);
    label(QStringLiteral("shuffle"), f.LblShuffle);
    label(QStringLiteral("props prompt"), f.LbProp);

    for (PictureImage *word : {f.imgword1, f.imgword2})
        if (word->isVisible() && !word->Caption().isEmpty())
            texts.push_back(CaptionText(shot, QStringLiteral("phrase button %1").arg(word->Caption()), word));

    for (std::size_t k = 0; k < f.Sysmsg.size(); ++k) {
        QListWidget *list = f.Sysmsg[k];
        for (int row = 0; list->isVisible() && row < list->count(); ++row) {
            // Rows scrolled wholly out of sight are passed over, while one partly in sight is
            // measured and reported as cut. The name carries the list's index and not the row's,
            // so several rows of one list share it.
            const QRect line = list->visualItemRect(list->item(row));
            if (!list->item(row)->text().trimmed().isEmpty() && line.intersects(list->viewport()->rect()))
                texts.push_back(StripText(shot, QStringLiteral("message line %1").arg(k), list, row));
        }
    }
    if (f.Chat->isVisible() && !f.Chat->text().isEmpty())
        texts.push_back(BoxText(shot, QStringLiteral("chat box"), f.Chat));

    // The words in the pictures, where the art puts them.
    const QRgb white = qRgb(255, 255, 255);
    const QRgb litText = qRgb(0xff, 0xf4, 0x9c);
    // In the order of `AnNiu`, which is indexed in step with it: a button added there needs its
    // words here too.
    const QString buttons[9] = {QStringLiteral("发送"), QStringLiteral("聊天"), QStringLiteral("开始"),
                                QStringLiteral("设置"), QStringLiteral("隐藏"), QStringLiteral("战绩"),
                                QStringLiteral("历史"), QStringLiteral("规则"), QStringLiteral("退出")};
    for (std::size_t i = 0; i < f.AnNiu.size(); ++i)
        if (f.AnNiu[i]->isVisible())
            texts.push_back(PictureWords(shot, QStringLiteral("button %1").arg(buttons[i]), f.AnNiu[i], buttons[i],
                                         QRectF(0.08, 0.1, 0.84, 0.8), {white, litText}, qRgb(0x0c, 0x22, 0x48)));
    if (f.Bank->isVisible())
        texts.push_back(PictureWords(shot, QStringLiteral("props bank 道具"), f.Bank, QStringLiteral("道具"),
                                     QRectF(0.08, 0.1, 0.84, 0.8), {qRgb(0x7a, 0x20, 0x06), qRgb(0xa0, 0x10, 0x06)},
                                     qRgb(0xff, 0xf4, 0xc0)));
    const QRgb gold = qRgb(214, 176, 92);
    if (f.LaiZi->isVisible())
        texts.push_back(PictureWords(shot, QStringLiteral("wild-tile plaque"), f.LaiZi, QStringLiteral("赖子"),
                                     QRectF(4 / 74.0, 6 / 130.0, 66 / 74.0, 40 / 130.0), {gold}, qRgb(0, 0, 0)));
    if (f.ZhiNan->isVisible()) {
        const QString winds = QStringLiteral("北西南东");  // by seat index
        // The screen positions' places on the disc, the own one (the
        // bottom) larger; the own seat's wind is the table's.
        const QPointF at[4] = {{38.5, 62}, {15, 38.5}, {38.5, 15}, {62, 38.5}};
        const int own = General::MaskToIndex(c.table.custom[0].Seat);
        for (int k = 0; k < 4; ++k) {
            const double size = (k == 0 ? 21 : 20) + 4;
            // Going round from the own seat, `& 3` wraps below zero. With own seat 1, positions 0
            // to 3 read 西, 北, 东, 南, from the indexes 1, 0, 3 and 2.
            const QString wind = winds.mid((own - k) & 3, 1);
            texts.push_back(PictureWords(shot, QStringLiteral("compass position %1").arg(k), f.ZhiNan, wind,
                                         QRectF((at[k] - QPointF(size / 2, size / 2)) / 77, QSizeF(size, size) / 77),
                                         {k == 0 ? qRgb(0xff, 0xf0, 0x90) : qRgb(0xf4, 0xe8, 0xc8)},
                                         qRgb(0x20, 0x14, 0x08)));
        }
    }
    if (f.Host->isVisible())
        texts.push_back(PictureWords(shot, QStringLiteral("dealer marker"), f.Host, QStringLiteral("庄"),
                                     QRectF(4 / 32.0, 4 / 32.0, 24 / 32.0, 24 / 32.0), {qRgb(255, 236, 160)},
                                     qRgb(0, 0, 0)));
    for (std::size_t i = 0; i < f.OK.size(); ++i)
        if (f.OK[i]->isVisible())
            texts.push_back(PictureWords(shot, Seat("ready mark", i), f.OK[i], QStringLiteral("准备"),
                                         QRectF(0, 0.66, 1, 0.34), {qRgb(255, 236, 160)}, qRgb(0, 0, 0)));
    // Both plaques have their word in the left part, from 3 to 45 of 80 across; what stands to the
    // right of it is left out.
    const QRectF plaqueCaption(3 / 80.0, 2 / 29.0, 42 / 80.0, 25 / 29.0);
    if (f.imgBeishu->isVisible())
        texts.push_back(PictureWords(shot, QStringLiteral("dice plaque"), f.imgBeishu, QStringLiteral("倍数"),
                                     plaqueCaption, {qRgb(255, 220, 120)}, qRgb(0, 0, 0)));
    if (f.Imgwealth->isVisible())
        texts.push_back(PictureWords(shot, QStringLiteral("wealth plaque"), f.Imgwealth, QStringLiteral("财富"),
                                     plaqueCaption, {qRgb(255, 240, 180)}, qRgb(0, 0, 0)));
    // The claim buttons, each in the state its picture shows: idle grey,
    // offered (the pass green, the claims red) or pressed.
    const QString claims = QStringLiteral("吃碰杠胡过");
    for (std::size_t i = 0; i < f.Operation.size(); ++i) {
        const PictureImage *button = f.Operation[i];
        if (!button->isVisible())
            continue;
        const int picture = button->property("picId").toInt();
        // Each button has three consecutive picture ids, so button 2 looks at entries 6 to 8.
        // State 0 is the idle one. The other two share their colours, and so does a picture that
        // matches none, where the search stops at 3.
        int state = 0;
        while (state < 3 && c.pics.claimButtonPicIds[3 * i + std::size_t(state)] != picture)
            ++state;
        const bool pass = i == 4;
        const QRgb fill = state == 0 ? qRgb(0x6e, 0x6e, 0x6a) : pass ? white : qRgb(0xff, 0xf6, 0xc8);
        const QRgb rim = state == 0 ? qRgb(0xe8, 0xe8, 0xe4) : pass ? qRgb(0x0c, 0x4a, 0x1e) : qRgb(0x6a, 0x0a, 0x0a);
        texts.push_back(PictureWords(shot, QStringLiteral("claim button %1").arg(claims[qsizetype(i)]), button,
                                     claims.mid(qsizetype(i), 1), QRectF(0.06, 0.12, 0.88, 0.76), {fill}, rim, true));
    }
    // The two answers to the 出争 question, normal or lit under the pointer.
    const QString answers[2] = {QStringLiteral("过"), QStringLiteral("出争")};
    for (std::size_t i = 0; i < f.imgChuZheng.size(); ++i)
        if (f.imgChuZheng[i]->isVisible())
            texts.push_back(PictureWords(shot, QStringLiteral("出争 answer %1").arg(answers[i]), f.imgChuZheng[i],
                                         answers[i], QRectF(0.06, 0.1, 0.88, 0.8), {white, qRgb(0xff, 0xfa, 0xd8)},
                                         qRgb(0x5a, 0x20, 0x04), true));
    // The seats that declared 出争, the word in their bubbles.
    for (std::size_t k = 0; k < f.Words_ChuZheng.size(); ++k)
        if (f.Words_ChuZheng[k]->isVisible())
            texts.push_back(PictureWords(shot, QStringLiteral("出争 mark of position %1").arg(k + 1), f.Words_ChuZheng[k], QStringLiteral("出争"),
                                         QRectF(0, 0, 1, 1),
                                         {qRgb(0xff, 0xf3, 0x7a), qRgb(0xff, 0xb8, 0x1c), qRgb(0xff, 0x7a, 0x10)},
                                         qRgb(0x9a, 0x10, 0x10), true));
    // The horse notice over the table: its two captions and the two names.
    if (Forms::HorseNoticeLoaded(c) && Forms::HorseNotice(c).isVisible()) {
        // The notice's texts join the same list, but MarkCovered looks for covering widgets only
        // over direct children of `Pic1`.
        tipMa &notice = Forms::HorseNotice(c);
        const PictureImage *captions[2] = {notice.imgmaname1, notice.imgmaname2};
        const QString words[2] = {QStringLiteral("庄家买的第一匹马"), QStringLiteral("庄家买的第二匹马")};
        for (int k = 0; k < 2; ++k)
            texts.push_back(PictureWords(shot, QStringLiteral("horse notice caption %1").arg(k + 1), captions[k],
                                         words[k], QRectF(0, 0, 1, 1), {qRgb(255, 226, 140)}, qRgb(40, 16, 4), true));
        label(QStringLiteral("horse notice name 1"), notice.lblMaName1);
        label(QStringLiteral("horse notice name 2"), notice.lblManame2);
    }
    return texts;
}

// Expects the texts as TableTexts measured them, with the widgets still in the same places and
// stacking order. Two texts of one widget, such as neighbouring lines of a label, are not held
// against each other. A text without ink has an empty rectangle, which meets nothing.
void MarkCovered(std::vector<ShownText> &texts, const MainForm &f)
{
    // Text over text: two texts whose letters meet.
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].inked.intersects(texts[j].inked) && texts[i].widget != texts[j].widget) {
                texts[i].whole = texts[j].whole = false;
                texts[i].over << texts[j].what;
                texts[j].over << texts[i].what;
            }
    // A picture or a windowed control above a text, over its letters (a
    // label's own box is transparent: only its letters count, above).
    const QPoint table = f.Pic1->mapToGlobal(QPoint(0, 0));
    for (ShownText &t : texts) {
        if (!t.widget || t.widget->parentWidget() != f.Pic1)
            continue;
        // For picture words the whole place is tested, not the ink found. If a widget hides the
        // left half of a word, ink is found only in the right half and would not meet the widget
        // that covers the rest.
        for (const QWidget *other : Stacking::BottomToTop(f.Pic1))
            if (other != t.widget && other->isVisible() && !qobject_cast<const TextLabel *>(other) &&
                other->geometry().translated(table).intersects(t.place.isEmpty() ? t.inked : t.place) &&
                Stacking::IsAbove(other, t.widget)) {
                t.whole = false;
                t.over << QString::fromLatin1(other->metaObject()->className()) + QStringLiteral(" at ") +
                              Describe(other->geometry());
            }
    }
}

void CheckTextsRead(const std::vector<ShownText> &texts, const QString &moment, int least)
{
    for (const ShownText &t : texts) {
        const auto figure = [](int px) { return px < 0 ? QStringLiteral("-") : QStringLiteral("%1 px").arg(px); };
        // A negative height means the text has no letters of that kind. With `least` at 10, digits
        // of 12 and no characters read well, digits of 12 beside characters of 9 do not, and a
        // text with neither kind measured fails.
        const bool reads = t.ink.inked && (t.ink.digits < 0 || t.ink.digits >= least) &&
                           (t.ink.characters < 0 || t.ink.characters >= least) &&
                           (t.ink.digits >= 0 || t.ink.characters >= 0);
        // The strings go into the message in a single call, so a percent sign and digit inside a
        // player's name or chat line is not taken for a placeholder.
        Check(t.shown && t.whole && reads,
              QStringLiteral("%1, %2 \"%3\": digits %4, characters %5%6%7")
                  .arg(moment, t.what, t.text.left(24), figure(t.ink.digits), figure(t.ink.characters),
                       t.shown ? QString() : QStringLiteral(", not shown"),
                       t.whole ? QString() : QStringLiteral(", covered or cut ") + t.over.join(u';')));
    }
}

// Asks only whether an entry of that name exists. One that is there but not shown passes here and
// fails in CheckTextsRead, so the two are used together.
void CheckAmong(const std::vector<ShownText> &texts, const QStringList &wanted, const QString &moment)
{
    QStringList missing;
    for (const QString &w : wanted)
        if (std::none_of(texts.begin(), texts.end(), [&w](const ShownText &t) { return t.what == w; }))
            missing << w;
    Check(missing.isEmpty(), QStringLiteral("%1: %2 texts measured, none missing [%3]")
                                 .arg(moment)
                                 .arg(texts.size())
                                 .arg(missing.join(QStringLiteral(", "))));
}

void CheckKindsRead(const QImage &shot, Client &c, const QStringList &kinds, const QStringList &wanted,
                    const QString &moment)
{
    std::vector<ShownText> texts = TableTexts(shot, c);
    // Filtering comes before MarkCovered, so letters meeting a text of another kind are not
    // reported, while pictures and controls above still are. With `kinds` empty nothing is kept,
    // and all of `wanted` is reported missing.
    std::erase_if(texts, [&kinds](const ShownText &t) {
        return std::none_of(kinds.begin(), kinds.end(), [&t](const QString &k) { return t.what.startsWith(k); });
    });
    MarkCovered(texts, *c.form);
    CheckAmong(texts, wanted, moment);
    CheckTextsRead(texts, moment);
}

} // namespace ScreenCheck
