#pragma once

#include <QString>

namespace General {
// The dealer's wind as the dealer caption shows it: mask 1 "北", 2 "西",
// 4 "南", 8 "东" (the highest bit of a mask with several).
QString DealerWind(int mask);
}
