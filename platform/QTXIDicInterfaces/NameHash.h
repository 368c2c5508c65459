// The hash of names in the dictionary's tables: keyed, so that no file can be made whose
// names collide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qtxidic_stand_in
{
struct SipKey
{
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

// The key as every hash under it starts: a table keeps this, not the key, and so saves the
// key's mixing on each look-up.
struct SipSeed
{
    explicit SipSeed(const SipKey& key)
        : v0(key.k0 ^ 0x736f6d6570736575), v1(key.k1 ^ 0x646f72616e646f6d), v2(key.k0 ^ 0x6c7967656e657261),
          v3(key.k1 ^ 0x7465646279746573)
    {
    }

    std::uint64_t v0, v1, v2, v3;
};

namespace sip_hash_internal
{
inline std::uint64_t RotateLeft(std::uint64_t value, int bits)
{
    return value << bits | value >> (64 - bits);
}

struct State
{
    explicit State(const SipSeed& seed) : v0(seed.v0), v1(seed.v1), v2(seed.v2), v3(seed.v3) {}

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

template <class Word>
Word Load(const unsigned char* bytes)
{
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The count bytes of a name shorter than eight, in at most two loads that may overlap: a name
// is short, and a loop over its bytes would cost as much as a round.
inline std::uint64_t ShortTail(const unsigned char* bytes, std::size_t count)
{
    if (count >= 4)
        return Load<std::uint32_t>(bytes) | std::uint64_t{Load<std::uint32_t>(bytes + count - 4)} << (8 * (count - 4));
    if (count == 0)
        return 0;
    // One, two or three bytes: the first, the middle and the last.
    return std::uint64_t{bytes[0]} | std::uint64_t{bytes[count / 2]} << (8 * (count / 2)) |
           std::uint64_t{bytes[count - 1]} << (8 * (count - 1));
}

// The bytes after the last whole word, in the low bits of a word.
inline std::uint64_t Tail(const unsigned char* bytes, std::size_t size)
{
    const std::size_t count = size % 8;
    if (size < 8)
        return ShortTail(bytes, count);
    if (count == 0)
        return 0;
    // One load of the last eight bytes, which lie within the name.
    return Load<std::uint64_t>(bytes + size - 8) >> (64 - 8 * count);
}
} // namespace sip_hash_internal

// SipHash with c rounds per eight bytes and d rounds at the end: SipHash-2-4 is the
// published function, SipHash-1-3 the faster one that hash tables use. Inlined into each
// look-up, which hashes its name: a call would cost a tenth of the hash again.
template <int c, int d>
[[gnu::always_inline]] inline std::uint64_t SipHash(const SipSeed& seed, std::string_view bytes) noexcept
{
    using namespace sip_hash_internal;
    State state(seed);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t offset = 0; offset < whole; offset += 8)
        state.Absorb(Load<std::uint64_t>(data + offset), c);
    state.Absorb(static_cast<std::uint64_t>(bytes.size()) << 56 | Tail(data, bytes.size()), c);
    state.v2 ^= 0xff;
    state.Rounds(d);
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

// The key of this process, drawn from the system's random source on first use.
const SipSeed& ProcessSeed();

// Truncated on 32-bit systems, which keeps the low bits that pick a slot.
inline std::size_t HashName(const SipSeed& seed, std::string_view name)
{
    return static_cast<std::size_t>(SipHash<1, 3>(seed, name));
}

inline std::size_t HashName(std::string_view name)
{
    return HashName(ProcessSeed(), name);
}

// For the standard containers that hold names.
struct NameHasher
{
    std::size_t operator()(std::string_view name) const { return HashName(name); }
};
} // namespace qtxidic_stand_in
