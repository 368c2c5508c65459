// What SipHash and HalfSipHash share: the same rounds over words of 64 or 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qtxidic_stand_in
{
// The four words of the state, and so of a key as every hash under it starts: a table keeps
// that, not the key, and so saves the key's mixing on each look-up.
template <class Word>
struct SipWords
{
    // A constructor rather than an aggregate's braces: clang's analyzer does not follow braces
    // that initialize a base, and took the words of a state so made for garbage.
    constexpr SipWords(Word w0, Word w1, Word w2, Word w3) : v0(w0), v1(w1), v2(w2), v3(w3) {}

    Word v0, v1, v2, v3;
};

namespace sip_rounds_internal
{
// Each variant's rotations; the other two of a round turn by half a word.
template <class Word>
struct Rotations;
template <>
struct Rotations<std::uint64_t>
{
    static constexpr int a = 13, b = 16, c = 21, d = 17;
};
template <>
struct Rotations<std::uint32_t>
{
    static constexpr int a = 5, b = 8, c = 7, d = 13;
};

template <class Word>
[[gnu::always_inline]] inline Word RotateLeft(Word value, int bits)
{
    return static_cast<Word>(value << bits | value >> (8 * sizeof(Word) - bits));
}

template <class Word>
struct State : SipWords<Word>
{
    // Word by word: a copy of the whole seed went through the stack. bench/instructions.sh.
    explicit State(const SipWords<Word>& seed) : SipWords<Word>(seed.v0, seed.v1, seed.v2, seed.v3) {}

    // Unrolled at compile time: -O2 would keep the finishing rounds a loop with a counter.
    // bench/instructions.sh -O2: both hits.
    template <int count>
    [[gnu::always_inline]] void Rounds()
    {
        if constexpr (count > 0)
        {
            Round();
            Rounds<count - 1>();
        }
    }

    template <int rounds>
    [[gnu::always_inline]] void Absorb(Word word)
    {
        this->v3 ^= word;
        Rounds<rounds>();
        this->v0 ^= word;
    }

private:
    [[gnu::always_inline]] void Round()
    {
        using R = Rotations<Word>;
        constexpr int half = 4 * sizeof(Word);
        auto& [v0, v1, v2, v3] = static_cast<SipWords<Word>&>(*this);
        v0 += v1;
        v1 = RotateLeft(v1, R::a) ^ v0;
        v0 = RotateLeft(v0, half);
        v2 += v3;
        v3 = RotateLeft(v3, R::b) ^ v2;
        v0 += v3;
        v3 = RotateLeft(v3, R::c) ^ v0;
        v2 += v1;
        v1 = RotateLeft(v1, R::d) ^ v2;
        v2 = RotateLeft(v2, half);
    }
};

// Words are read least significant byte first, as the functions define them, in one load.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "words are loaded in the machine's order");

template <class Word>
Word Load(const unsigned char* bytes)
{
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The bytes after the last whole word, in the low bits of a word, in pieces of four, two and
// one bytes by the bits of their count. No load spans two pieces: a caller's string is often
// written moments before, in pieces of falling sizes, and a load across two stores still in
// flight waits until both reach the cache, which on a hit over many packages holds the next
// look-up's slot back until this hit's package arrives. A loop over the bytes would cost as
// much as a round. bench: GetPackage_hit_shuffled/1000000; bench/instructions.sh: both hits.
template <class Word>
[[gnu::always_inline]] inline Word Tail(const unsigned char* bytes, std::size_t size)
{
    const std::size_t count = size % sizeof(Word);
    const unsigned char* const tail = bytes + size - count;
    Word word = 0;
    if constexpr (sizeof(Word) > 4)
        if (count & 4)
            word = Load<std::uint32_t>(tail);
    if (count & 2)
        word |= Word{Load<std::uint16_t>(tail + (count & 4))} << (8 * (count & 4));
    if (count & 1)
        word |= Word{tail[count & 6]} << (8 * (count & 6));
    return word;
}

// The state after c rounds per word and d at the end, which each variant folds into its
// result. Everything the hash calls is forced inline too: -O2 leaves some of it out of line.
// bench/instructions.sh -O2: both hits.
template <int c, int d, class Word>
[[gnu::always_inline]] inline State<Word> Compress(const SipWords<Word>& seed, std::string_view bytes) noexcept
{
    State<Word> state(seed);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t whole = bytes.size() / sizeof(Word) * sizeof(Word);
    for (std::size_t offset = 0; offset < whole; offset += sizeof(Word))
        state.template Absorb<c>(Load<Word>(data + offset));
    // The length's low byte in the top byte of the last word.
    state.template Absorb<c>(static_cast<Word>(static_cast<Word>(bytes.size()) << (8 * (sizeof(Word) - 1)) |
                                               Tail<Word>(data, bytes.size())));
    state.v2 ^= 0xff;
    state.template Rounds<d>();
    return state;
}
} // namespace sip_rounds_internal
} // namespace qtxidic_stand_in
