#include "tables/LowerCased.h"

#include "platform/Strings.h"

#include <gtest/gtest.h>

using namespace tovaq;

namespace {

TEST(LowerCased, BlocksOfEveryMixLowerCaseAsLcaseDoes)
{
    // ASCII, Chinese and other characters lcase changes (Latin, fullwidth,
    // Kelvin sign, Cherokee, Cyrillic just past the Chinese range) at every
    // place of the blocks of eight taken at once.
    const QString pieces[] = {u"Ab"_qs,      u"中文"_qs,    u"É"_qs,      u"\uFF21"_qs, u"\u212A"_qs,
                              u"\u13A0"_qs, u"\uA640"_qs, u"Z\u3000"_qs, u"\t"_qs};
    for (int seed = 0; seed < 9; ++seed)
        for (int length = 0; length < 24; ++length) {
            QString text;
            for (int k = 0; text.size() < length; ++k)
                text += pieces[(seed + k * (seed + 1)) % std::size(pieces)];
            text.truncate(length);
            QString lowered(text.size(), Qt::Uninitialized);
            copyLowerCased(text, reinterpret_cast<char16_t *>(lowered.data()));
            EXPECT_EQ(lowered, lcase(text)) << seed << " " << length;
            EXPECT_EQ(lowerCasedHash(text), lowerCasedHash(lcase(text))) << seed << " " << length;
            EXPECT_TRUE(equalLowerCased(text, lcase(text)));
            EXPECT_FALSE(equalLowerCased(text, text + u'x'));
        }
}

} // namespace
