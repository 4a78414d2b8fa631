#include "window/quick_phrases.h"

#include "client.h"

namespace Forms {

QString QuickPhrase(Client &, int, int) { return {}; }

} // namespace Forms
