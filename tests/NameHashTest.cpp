// The keyed hash of names: the function its authors published.
#include "NameHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace qtxidic_stand_in;

namespace
{
// Key 00 01 ... 0f, and messages 00 01 ... (n - 1), as in the reference implementation's
// vectors.
TEST(NameHashTest, SipHash24GivesThePublishedVectors)
{
    const SipKey key{0x0706050403020100, 0x0f0e0d0c0b0a0908};
    struct Row
    {
        std::size_t length;
        std::uint64_t hash;
    };
    const Row rows[] = {
        {0, 0x726fdb47dd0e0e31},  {1, 0x74f839c593dc67fd},  {2, 0x0d6c8009d9a94f5a},  {3, 0x85676696d7fb7e2d},
        {4, 0xcf2794e0277187b7},  {5, 0x18765564cd99a68d},  {6, 0xcbc9466e58fee3ce},  {7, 0xab0200f58b01d137},
        {8, 0x93f5f5799a932462},  {9, 0x9e0082df0ba9e4b0},  {10, 0x7a5dbbc594ddb9f3}, {11, 0xf4b32f46226bada7},
        {12, 0x751e8fbc860ee5fb}, {13, 0x14ea5627c0843d90}, {14, 0xf723ca908e7af2ee}, {15, 0xa129ca6149be45e5},
        {63, 0x958a324ceb064572},
    };
    for (const Row& row : rows)
    {
        std::string message;
        for (std::size_t index = 0; index < row.length; ++index)
            message += static_cast<char>(index);
        EXPECT_EQ((SipHash<2, 4>(SipSeed(key), message)), row.hash) << row.length << " bytes";
    }
}
} // namespace
