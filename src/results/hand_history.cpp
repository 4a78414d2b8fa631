#include "results/hand_history.h"

namespace HandHistory {

bool Save(classIniFile &, int, const SheetPage &) { return false; }
void Load(const classIniFile &, int, SheetPage &) {}

} // namespace HandHistory
