// The keyed hash of names.
#include "NameHash.h"

#include <cstring>
#include <random>

namespace qtxidic_stand_in
{
namespace
{
std::uint64_t RotateLeft(std::uint64_t value, int bits)
{
    return value << bits | value >> (64 - bits);
}

struct SipState
{
    explicit SipState(const SipKey& key)
        : v0(key.k0 ^ 0x736f6d6570736575), v1(key.k1 ^ 0x646f72616e646f6d), v2(key.k0 ^ 0x6c7967656e657261),
          v3(key.k1 ^ 0x7465646279746573)
    {
    }

    void Rounds(int count)
    {
        for (int round = 0; round < count; ++round)
        {
            v0 += v1;
            v1 = RotateLeft(v1, 13) ^ v0;
            v0 = RotateLeft(v0, 32);
            v2 += v3;
            v3 = RotateLeft(v3, 16) ^ v2;
            v0 += v3;
            v3 = RotateLeft(v3, 21) ^ v0;
            v2 += v1;
            v1 = RotateLeft(v1, 17) ^ v2;
            v2 = RotateLeft(v2, 32);
        }
    }

    void Absorb(std::uint64_t word, int rounds)
    {
        v3 ^= word;
        Rounds(rounds);
        v0 ^= word;
    }

    std::uint64_t v0, v1, v2, v3;
};

// Words are read least significant byte first, as the function defines them, in one load.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "words are loaded in the machine's order");

std::uint64_t Word(const unsigned char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The last count bytes, fewer than eight.
std::uint64_t Tail(const unsigned char* bytes, std::size_t count)
{
    std::uint64_t word = 0;
    for (std::size_t index = count; index-- > 0;)
        word = word << 8 | bytes[index];
    return word;
}
} // namespace

template <int c, int d>
std::uint64_t SipHash(const SipKey& key, std::string_view bytes) noexcept
{
    SipState state(key);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t offset = 0; offset < whole; offset += 8)
        state.Absorb(Word(data + offset), c);
    const std::uint64_t last =
        static_cast<std::uint64_t>(bytes.size()) << 56 | Tail(data + whole, bytes.size() - whole);
    state.Absorb(last, c);
    state.v2 ^= 0xff;
    state.Rounds(d);
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

template std::uint64_t SipHash<1, 3>(const SipKey& key, std::string_view bytes) noexcept;
template std::uint64_t SipHash<2, 4>(const SipKey& key, std::string_view bytes) noexcept;

const SipKey& ProcessKey()
{
    static const SipKey key = [] {
        std::random_device source;
        const auto word = [&] { return std::uint64_t{source()} << 32 | source(); };
        SipKey drawn;
        drawn.k0 = word();
        drawn.k1 = word();
        return drawn;
    }();
    return key;
}
} // namespace qtxidic_stand_in
