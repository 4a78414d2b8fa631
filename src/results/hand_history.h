#pragma once

#include "results/sheet_page.h"

class classIniFile;
struct Client;

namespace Ini {
struct IniDocument;
}

// The hand history "info.qv" beside the program: one INI section per
// settled hand ("juNum:" and the hand number), holding the sheet the Score
// window showed, so that the hero board can show any earlier hand again.
namespace HandHistory {

// Writes section "juNum:" & n from the page: the names and avatar numbers,
// each list's item count and items, the upper lists' colours. The section
// is written whole or not at all; false when the file could not be
// written, and then every earlier hand is still there as it was.
bool Save(classIniFile &file, int n, const SheetPage &page);
// The same section written into a document in memory; false when refused.
bool Save(Ini::IniDocument &doc, int n, const SheetPage &page);

// Fills the page from section "juNum:" & n the way the Score window takes
// it: names (empty when missing), avatar numbers ("" leaves the avatar),
// each list brought to its saved count (an empty item comes back as " "),
// the colours. The load stops at the first list without a count, leaving
// the page partly filled; n = 0 changes nothing. A damaged file is read
// safely: a count that is not a number of zero or more stops the load as a
// missing one does, a list takes at most 1024 items, and a colour that is
// not a 32-bit number leaves the colour as it was.
void Load(const classIniFile &file, int n, SheetPage &page);
// The same from a document in memory.
void Load(const Ini::IniDocument &doc, int n, SheetPage &page);

} // namespace HandHistory

namespace Operate {
// The Score window's current sheet and the players' faces into the history
// under hand n.
void SaveHandHistory(Client &c, int n);
// Hand n of the history into the Score window (not shown here); 0 does
// nothing.
void LoadHandHistory(Client &c, int n);
} // namespace Operate
