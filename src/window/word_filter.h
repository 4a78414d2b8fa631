#pragma once

#include <QString>

// The words that never reach the chat log.
namespace FiltChat {

// The text with every occurrence of each blocked word removed, the words
// taken one after another in their fixed order (case-sensitive). Text that
// closes up after a removal is searched only for the words still to come.
QString FilterChat(const QString &text);

} // namespace FiltChat
