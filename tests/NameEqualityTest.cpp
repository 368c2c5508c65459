// The comparison of names that ends every hit: loads that overlap must still see every byte.
#include "names/NameEquality.h"

#include <gtest/gtest.h>

#include <string>

using namespace qtxidic_stand_in;

namespace
{
// Each length around the sizes of the loads, compared with a copy in a buffer of its own (so
// that no comparison of pointers can answer) and with every copy that differs in one byte.
TEST(NameEqualityTest, EveryByteOfEveryLengthCounts)
{
    for (std::size_t length = 0; length <= 40; ++length)
    {
        std::string name;
        for (std::size_t index = 0; index < length; ++index)
            name += static_cast<char>('a' + index % 26);
        const std::string same = name;
        EXPECT_TRUE(SameName(name, same)) << length << " bytes";
        for (std::size_t index = 0; index < length; ++index)
        {
            std::string other = name;
            other[index] = '#';
            EXPECT_FALSE(SameName(name, other)) << length << " bytes, byte " << index;
            EXPECT_FALSE(SameName(other, name)) << length << " bytes, byte " << index;
        }
    }
}

TEST(NameEqualityTest, NamesOfDifferentLengthsDiffer)
{
    const std::string longer = "Mechanical parts";
    for (std::size_t length = 0; length < longer.size(); ++length)
        EXPECT_FALSE(SameName(std::string_view(longer).substr(0, length), longer)) << length << " bytes";
    // The bytes after a view's end are the same, but they are not its own.
    EXPECT_FALSE(SameName(std::string_view(longer.data(), 3), std::string_view(longer.data(), 4)));
}
} // namespace
