// The hash of names in the dictionary's tables: keyed, so that no file can be made whose
// names collide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qtxidic_stand_in
{
struct SipKey
{
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

// SipHash with c rounds per eight bytes and d rounds at the end: SipHash-2-4 is the
// published function, SipHash-1-3 the faster one that hash tables use.
template <int c, int d>
std::uint64_t SipHash(const SipKey& key, std::string_view bytes) noexcept;

// The key of this process, drawn from the system's random source on first use.
const SipKey& ProcessKey();

// Truncated on 32-bit systems, which keeps the low bits that pick a slot.
inline std::size_t HashName(std::string_view name)
{
    return static_cast<std::size_t>(SipHash<1, 3>(ProcessKey(), name));
}

// For the standard containers that hold names.
struct NameHasher
{
    std::size_t operator()(std::string_view name) const { return HashName(name); }
};
} // namespace qtxidic_stand_in
