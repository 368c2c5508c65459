// The key of the process's hash of names.
#include "NameHash.h"

#include <cstdint>
#include <random>

namespace qtxidic_stand_in
{
namespace
{
template <class Word>
Word Draw(std::random_device& source)
{
    std::uint64_t word = source();
    if constexpr (sizeof(Word) > 4)
        word = word << 32 | source();
    return static_cast<Word>(word);
}
} // namespace

NameSeed name_hash_internal::gDrawnSeed{NameKey{}};

const NameSeed& ProcessSeed()
{
    static const bool drawn = [] {
        std::random_device source;
        NameKey key;
        key.k0 = Draw<decltype(key.k0)>(source);
        key.k1 = Draw<decltype(key.k1)>(source);
        name_hash_internal::gDrawnSeed = NameSeed(key);
        return true;
    }();
    static_cast<void>(drawn);
    return name_hash_internal::gDrawnSeed;
}
} // namespace qtxidic_stand_in
