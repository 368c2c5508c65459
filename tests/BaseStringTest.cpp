// The base library's string: short texts are copied in pieces of falling sizes, which must
// still carry every byte and the terminating NUL.
#include "WYMString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

namespace
{
// Each length around the sizes of the pieces and the inline capacity, from a text followed by
// other bytes (a copy that took one byte too many would show them) into a string whose storage
// held other text before.
TEST(BaseStringTest, EveryLengthIsCopiedWithItsNul)
{
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    for (std::size_t length = 0; length <= letters.size(); ++length)
    {
        const std::string text = letters.substr(0, length);
        std::string source = text + '\0' + "tail after the NUL";
        alignas(WYMString) unsigned char storage[sizeof(WYMString)];
        std::memset(storage, '#', sizeof storage);
        const WYMString* const copy = new (storage) WYMString(source.c_str());
        source.replace(0, length, length, '?');
        EXPECT_EQ(copy->GetLengthInBytes(), length) << length << " bytes";
        EXPECT_EQ(std::strlen(copy->GetText()), length) << length << " bytes";
        EXPECT_EQ(std::string(copy->GetText()), text) << length << " bytes";
        copy->~WYMString();
    }
}

TEST(BaseStringTest, NullIsTheEmptyText)
{
    const WYMString empty(nullptr);
    EXPECT_EQ(empty.GetLengthInChar(), 0);
    EXPECT_STREQ(empty.GetText(), "");
}
} // namespace
