// The hash of names in the dictionary's tables: keyed, so that no file can be made whose
// names collide.
#pragma once

#include "HalfSipHash.h"
#include "SipHash.h"

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace qtxidic_stand_in
{
namespace name_hash_internal
{
// The variant of the machine's word: on 32-bit machines HalfSipHash, whose 32-bit words cost
// a hit no more than the unkeyed hash did; SipHash's 64-bit ones cost it half as much again.
// bench/instructions.sh, CXX=i686-linux-gnu-g++, and bench/hit-times.sh --windows: both hits.
template <bool wide>
struct Variant
{
    using Key = SipKey;
    using Seed = SipSeed;
    [[gnu::always_inline]] static std::size_t Hash(const Seed& seed, std::string_view name) noexcept
    {
        return static_cast<std::size_t>(SipHash<1, 3>(seed, name));
    }
};

template <>
struct Variant<false>
{
    using Key = HalfSipKey;
    using Seed = HalfSipSeed;
    [[gnu::always_inline]] static std::size_t Hash(const Seed& seed, std::string_view name) noexcept
    {
        return HalfSipHash<1, 3>(seed, name);
    }
};

using Chosen = Variant<(sizeof(void*) >= 8)>;
} // namespace name_hash_internal

using NameKey = name_hash_internal::Chosen::Key;
using NameSeed = name_hash_internal::Chosen::Seed;

namespace name_hash_internal
{
// Under the zero key until ProcessSeed draws one; constant-initialized, so that no initializer
// of the program overwrites a key drawn before it ran.
extern NameSeed gDrawnSeed;
} // namespace name_hash_internal

// The key of this process, drawn from the system's random source on first use.
const NameSeed& ProcessSeed();

// The key for a table that holds names already: the insert that hashed them drew it, before
// the table was published. A hit thus reads it in place, with no call and no check.
// bench/instructions.sh: GetElement.
inline const NameSeed& DrawnSeed() noexcept
{
    return name_hash_internal::gDrawnSeed;
}

// Every look-up hashes its name, and inlined the hash is a tenth cheaper: forced, as -O2,
// which Debian builds with, would leave a call. bench/instructions.sh -O2: both hits.
[[gnu::always_inline]] inline std::size_t HashName(const NameSeed& seed, std::string_view name) noexcept
{
    return name_hash_internal::Chosen::Hash(seed, name);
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
