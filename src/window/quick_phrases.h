#pragma once

#include <QString>

struct Client;

// The two lists of ready-made phrases (chat.ini beside the program) in the
// small window `huifu`, opened by the picture buttons imgword1/imgword2.
namespace Forms {
// The phrase `item` (counted from 1) of list `list` (1 or 2), as this
// client's own chat.ini has it. Reads the lists on first use. Empty when
// the list has no such item (or the file is missing).
QString QuickPhrase(Client &c, int list, int item);
} // namespace Forms
