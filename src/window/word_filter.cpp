#include "window/word_filter.h"

#include <array>

namespace FiltChat {
namespace {

// Fixed and built in: thirteen Chinese words (one of them a single
// character), then two English words in lower case. The order matters, as
// a later word is also found where an earlier removal joined its pieces.
constexpr std::array<const char16_t *, 15> kBlocked{
    u"操你妈", u"他妈的", u"王八蛋", u"狗娘养", u"傻逼",  u"贱人", u"婊子", u"混蛋",
    u"滚蛋",   u"去死",   u"狗屎",   u"白痴",   u"屄",    u"fuck", u"shit",
};

} // namespace

QString FilterChat(const QString &text)
{
    QString out = text;
    for (const char16_t *word : kBlocked)
        out.remove(QString::fromUtf16(word), Qt::CaseSensitive);
    return out;
}

} // namespace FiltChat
