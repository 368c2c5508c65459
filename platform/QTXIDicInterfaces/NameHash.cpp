// The key of the process's hash of names.
#include "NameHash.h"

#include <random>

namespace qtxidic_stand_in
{
const SipSeed& ProcessSeed()
{
    static const SipSeed seed = [] {
        std::random_device source;
        const auto word = [&] { return std::uint64_t{source()} << 32 | source(); };
        SipKey drawn;
        drawn.k0 = word();
        drawn.k1 = word();
        return SipSeed(drawn);
    }();
    return seed;
}
} // namespace qtxidic_stand_in
