// The keyed hashes of names: the functions their authors published. Both are checked on every
// build, whichever the build's tables use: each is plain arithmetic.
#include "names/NameHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace qtxidic_stand_in;

namespace
{
template <class Hash>
struct Row
{
    std::size_t length;
    Hash hash;
};

// Messages 00 01 ... (n - 1), as in the reference implementations' vectors: every length of
// tail, one or two whole words before it, and a long message.
std::string Message(std::size_t length)
{
    std::string message;
    for (std::size_t index = 0; index < length; ++index)
        message += static_cast<char>(index);
    return message;
}

// Key 00 01 ... 0f.
TEST(NameHashTest, SipHash24GivesThePublishedVectors)
{
    const SipKey key{0x0706050403020100, 0x0f0e0d0c0b0a0908};
    const Row<std::uint64_t> rows[] = {
        {0, 0x726fdb47dd0e0e31},  {1, 0x74f839c593dc67fd},  {2, 0x0d6c8009d9a94f5a},  {3, 0x85676696d7fb7e2d},
        {4, 0xcf2794e0277187b7},  {5, 0x18765564cd99a68d},  {6, 0xcbc9466e58fee3ce},  {7, 0xab0200f58b01d137},
        {8, 0x93f5f5799a932462},  {9, 0x9e0082df0ba9e4b0},  {10, 0x7a5dbbc594ddb9f3}, {11, 0xf4b32f46226bada7},
        {12, 0x751e8fbc860ee5fb}, {13, 0x14ea5627c0843d90}, {14, 0xf723ca908e7af2ee}, {15, 0xa129ca6149be45e5},
        {63, 0x958a324ceb064572},
    };
    for (const auto& row : rows)
        EXPECT_EQ((SipHash<2, 4>(SipSeed(key), Message(row.length))), row.hash) << row.length << " bytes";
}

// Key 00 01 ... 07; the 32-bit result, read least significant byte first.
TEST(NameHashTest, HalfSipHash24GivesThePublishedVectors)
{
    const HalfSipKey key{0x03020100, 0x07060504};
    const Row<std::uint32_t> rows[] = {
        {0, 0x5b9f35a9},  {1, 0xb85a4727},  {2, 0x03a662fa},  {3, 0x04e7fe8a},  {4, 0x89466e2a},  {5, 0x69b6fac5},
        {6, 0x23fc6358},  {7, 0xc563cf8b},  {8, 0x8f84b8d0},  {9, 0x79e706f8},  {10, 0x3479b094}, {11, 0x50300808},
        {12, 0x2f87f057}, {13, 0xff63e677}, {14, 0x7cf8ffd6}, {15, 0x972bfe74}, {63, 0x744aea59},
    };
    for (const auto& row : rows)
        EXPECT_EQ((HalfSipHash<2, 4>(HalfSipSeed(key), Message(row.length))), row.hash) << row.length << " bytes";
}
} // namespace
