// HalfSipHash: SipHash on 32-bit words, made for 32-bit machines, with a 64-bit key and a
// 32-bit result. On them SipHash's 64-bit words take two registers and several instructions
// each, and cost a hit more than the rest of it.
#pragma once

#include "SipRounds.h"

#include <cstdint>
#include <string_view>

namespace qtxidic_stand_in
{
struct HalfSipKey
{
    std::uint32_t k0 = 0;
    std::uint32_t k1 = 0;
};

struct HalfSipSeed : SipWords<std::uint32_t>
{
    constexpr explicit HalfSipSeed(const HalfSipKey& key)
        : SipWords{key.k0, key.k1, key.k0 ^ 0x6c796765, key.k1 ^ 0x74656462}
    {
    }
};

// HalfSipHash with c rounds per four bytes and d rounds at the end: HalfSipHash-2-4 is the
// published function, HalfSipHash-1-3 the faster one for hash tables. Forced inline:
// bench/instructions.sh -O2, CXX=i686-linux-gnu-g++: both hits.
template <int c, int d>
[[gnu::always_inline]] inline std::uint32_t HalfSipHash(const HalfSipSeed& seed, std::string_view bytes) noexcept
{
    const auto state = sip_rounds_internal::Compress<c, d, std::uint32_t>(seed, bytes);
    return state.v1 ^ state.v3;
}
} // namespace qtxidic_stand_in
