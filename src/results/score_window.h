#pragma once

#include "results/fitted_label.h"
#include "results/sheet_page.h"
#include "window/table_controls.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QListWidget;
struct Client;

// The Score window (战绩板): for each screen position an avatar, the
// player's name, the sheet's lines (upper list) and the final amount (lower
// box). Filled by the settlement and by the hand history; it lays itself
// out, centres itself over the table and keeps its upper columns in step.
class Score : public QWidget {
    Q_OBJECT
public:
    explicit Score(Client &client, QWidget *parent = nullptr);

    std::array<PictureImage *, 4> Tou{};
    std::array<FittedLabel *, 4> ID{};
    std::array<QListWidget *, 8> State{};
    std::array<PictureImage *, 2> Image1{};  // over the minimise and close marks

    // Runs once, when the window is made: opaque here (the translucent
    // style belongs to other systems), centred over the table area.
    void Form_Load();
    // Either mark hides the window; it stays loaded with its contents.
    void Image1_Click(int Index);
    // A click on, or a scroll of, list k moves the lists before it and the
    // upper lists after it to the same selected and first visible line.
    void State_Click(int Index);
    void State_Scroll(int Index);

    // The text colour of list k as a colour value (red in the low byte).
    std::int32_t ForeColor(int k) const;
    void SetForeColor(int k, std::int32_t value);
    // The names in their own colour, no winner marked.
    void PlainNames();

    // The lists and colours as plain data, and back. Setting a page also
    // sets the names and, for each non-empty picIndex, the avatar.
    SheetPage Page() const;
    void SetPage(const SheetPage &page);
    // Puts a whole sheet into the eight lists in place of whatever they
    // held: every line in a size that fits its field, each list at its
    // first line with nothing selected.
    void SetLists(const std::array<QStringList, 8> &lists);

protected:
    // Shrunk to stay clear of the claim buttons (or grown back), the lines
    // take the size that fits their narrower lists.
    void resizeEvent(QResizeEvent *event) override;

private:
    void FitLists();
    // Places the lists for the window's height: a shortened sheet takes
    // its height off the upper lists.
    void LayOutHeight();
    void Synchronise(int k);
    Client &client_;
    bool synchronising_ = false;
    // The upper lists show their end whenever they scroll, until the player
    // scrolls them.
    bool showEnd_ = true;
    std::array<std::int32_t, 8> foreColor_{};
};
