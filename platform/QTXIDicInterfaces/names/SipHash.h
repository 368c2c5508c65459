// SipHash: 64-bit words, a 128-bit key and a 64-bit result.
#pragma once

#include "SipRounds.h"

#include <cstdint>
#include <string_view>

namespace qtxidic_stand_in
{
struct SipKey
{
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

struct SipSeed : SipWords<std::uint64_t>
{
    constexpr explicit SipSeed(const SipKey& key)
        : SipWords{key.k0 ^ 0x736f6d6570736575, key.k1 ^ 0x646f72616e646f6d, key.k0 ^ 0x6c7967656e657261,
                   key.k1 ^ 0x7465646279746573}
    {
    }
};

// SipHash with c rounds per eight bytes and d rounds at the end: SipHash-2-4 is the
// published function, SipHash-1-3 the faster one that hash tables use. Forced inline:
// bench/instructions.sh -O2: both hits.
template <int c, int d>
[[gnu::always_inline]] inline std::uint64_t SipHash(const SipSeed& seed, std::string_view bytes) noexcept
{
    const auto state = sip_rounds_internal::Compress<c, d, std::uint64_t>(seed, bytes);
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}
} // namespace qtxidic_stand_in
