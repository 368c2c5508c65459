// Hand-written limits of a shuffled hit, over the same names, keyed hash and table size as the
// dictionary's: what any design must pay, beside what the dictionary pays. Two tables of slots:
// one whose slot points to an object holding the count and, a line away, the name (the two
// lines a dictionary hit reads, as the caller's reference is taken and released on the object
// it holds), and one whose slot holds the name's bytes and the count itself (one line, as
// flat_hash_map's slot holds its key and value). Here too the component of the road's limit
// (LimitRoad.cpp), whose look-up is the first's.
#include "Benchmarks.h"
#include "LimitComponent.h"
#include "PackageFiles.h"
#include "ShuffledHits.h"

#include "CacheLine.h"
#include "WYMString.h"
#include "names/NameEquality.h"
#include "names/SipHash.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace qtxidic_stand_in;

namespace
{
constexpr std::size_t kNameBytes = 16; // every benchmark name is shorter

// Its interface's pointer shares the count's line, as a package's does.
struct alignas(kCacheLine) Object final : LimitObject
{
    long Release() override { return count.fetch_sub(1) - 1; }

    std::atomic<long> count{1};
    alignas(kCacheLine) char name[kNameBytes] = {};
};

struct PointingSlot
{
    std::uint64_t hash = 0;
    Object* object = nullptr;
};

struct alignas(32) HoldingSlot
{
    std::atomic<long> count{0};
    std::uint32_t tag = 0;
    std::uint32_t size = 0;
    char name[kNameBytes] = {};
};

// A key of no consequence, made once: a hash per hit and no more.
constexpr SipSeed kSeed(SipKey{0x0706050403020100, 0x0f0e0d0c0b0a0908});

std::uint64_t Hash(std::string_view name)
{
    return SipHash<1, 3>(kSeed, name);
}

// Twice as many slots as names, rounded up to a power of two, as the dictionary's table.
std::size_t SlotsFor(std::size_t count)
{
    std::size_t slots = 1;
    while (slots < 2 * count)
        slots *= 2;
    return slots;
}

struct Tables
{
    explicit Tables(std::size_t count)
        : mask(SlotsFor(count) - 1), pointing(mask + 1), holding(std::make_unique<HoldingSlot[]>(mask + 1))
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::string name = PackageName(i);
            const std::uint64_t hash = Hash(name);
            objects.push_back(std::make_unique<Object>());
            std::memcpy(objects.back()->name, name.data(), name.size());
            std::size_t index = hash & mask;
            while (pointing[index].object)
                index = (index + 1) & mask;
            pointing[index] = {hash, objects.back().get()};
            index = hash & mask;
            while (holding[index].size)
                index = (index + 1) & mask;
            holding[index].tag = static_cast<std::uint32_t>(hash);
            holding[index].size = static_cast<std::uint32_t>(name.size());
            std::memcpy(holding[index].name, name.data(), name.size());
        }
    }

    std::size_t mask;
    std::vector<std::unique_ptr<Object>> objects; // one heap block each, as packages
    std::vector<PointingSlot> pointing;
    std::unique_ptr<HoldingSlot[]> holding;
};

// Finds name's object in the pointing table and takes and drops a reference on its count.
long TakeAndDrop(const Tables& tables, std::string_view name)
{
    const std::uint64_t hash = Hash(name);
    for (std::size_t index = hash & tables.mask;; index = (index + 1) & tables.mask)
    {
        const PointingSlot& slot = tables.pointing[index];
        if (slot.hash == hash && SameName({slot.object->name, name.size()}, name))
        {
            slot.object->count.fetch_add(1);
            return slot.object->count.fetch_sub(1);
        }
    }
}

class ProcessManager final : public LimitManager
{
public:
    long Init(int) override { return 0; }
    long Find(const WYMString& name, LimitObject** out) override
    {
        const std::string_view text(name.GetText(), name.GetLengthInBytes());
        const std::uint64_t hash = Hash(text);
        for (std::size_t index = hash & mTables->mask;; index = (index + 1) & mTables->mask)
        {
            const PointingSlot& slot = mTables->pointing[index];
            if (slot.hash == hash && SameName({slot.object->name, text.size()}, text))
            {
                slot.object->count.fetch_add(1);
                *out = slot.object;
                return 0;
            }
        }
    }
    unsigned long Release() override { return 1; }

    void Use(const Tables& tables) { mTables = &tables; }

private:
    const Tables* mTables = nullptr;
};

ProcessManager& TheManager()
{
    static ProcessManager manager;
    return manager;
}

const Tables& TablesOf(std::size_t count)
{
    static std::map<std::size_t, std::unique_ptr<Tables>> tables;
    std::unique_ptr<Tables>& found = tables[count];
    if (!found)
        found = std::make_unique<Tables>(count);
    return *found;
}

} // namespace

void LimitTwoLinesShuffled(benchmark::State& state)
{
    const Tables& tables = TablesOf(static_cast<std::size_t>(state.range(0)));
    RotateShuffled(state, [&](const std::string& name) { return TakeAndDrop(tables, name); });
}

long TakeLimitManager(LimitManager** out)
{
    *out = &TheManager();
    return 0;
}

void UseLimitTables(std::size_t count)
{
    TheManager().Use(TablesOf(count));
}

void LimitOneLineShuffled(benchmark::State& state)
{
    const Tables& tables = TablesOf(static_cast<std::size_t>(state.range(0)));
    RotateShuffled(state, [&](const std::string& name) {
        const std::uint64_t hash = Hash(name);
        for (std::size_t index = hash & tables.mask;; index = (index + 1) & tables.mask)
        {
            HoldingSlot& slot = tables.holding[index];
            if (slot.tag == static_cast<std::uint32_t>(hash) && SameName({slot.name, slot.size}, name))
            {
                slot.count.fetch_add(1);
                return slot.count.fetch_sub(1);
            }
        }
    });
}
