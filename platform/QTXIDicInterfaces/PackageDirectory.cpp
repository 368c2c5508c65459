// The published packages: look-ups take no lock while loads add to them.
#include "PackageDirectory.h"

#include "Invariant.h"
#include "LockSeam.h"
#include "ProcessExit.h"
#include "TableMemory.h"
#include "names/NameEquality.h"
#include "names/NameHash.h"

#include <memory>
#include <type_traits>

namespace qtxidic_stand_in
{
namespace
{
// Room for eight packages before the table first grows.
constexpr std::size_t kFirstSize = 16;

// Room for one more, so that the push_back that follows cannot throw.
template <class T>
void ReserveOneMore(std::vector<T>& items)
{
    if (items.size() == items.capacity())
        items.reserve(2 * items.size() + 1);
}
} // namespace

PackageDirectory::Table::Table(std::size_t size) : mask(size - 1)
{
    Slot* const memory = static_cast<Slot*>(AllocateTableMemory(size * sizeof(Slot)));
    std::uninitialized_default_construct_n(memory, size);
    slots.reset(memory);
}

// Slots need no destruction.
void PackageDirectory::Table::FreeSlots::operator()(Slot* slots) const noexcept
{
    static_assert(std::is_trivially_destructible_v<Slot>);
    FreeTableMemory(slots);
}

void PackageDirectory::Table::Insert(std::size_t hash, std::uint32_t load, Package* package,
                                     std::memory_order order) const
{
    const std::size_t start = hash & mask;
    std::size_t index = start;
    while (At(index).package.load(std::memory_order_relaxed))
    {
        index = (index + 1) & mask;
        // Back where it began: the table is full, and every walk past a free slot would go on
        // for ever, a reader's too.
        ZELDIC_INVARIANT("a walk of the directory's table ends at a free slot", index != start);
    }
    Slot& slot = At(index);
    slot.tag.store(Tag(hash), std::memory_order_relaxed);
    slot.load.store(load, std::memory_order_relaxed);
    slot.package.store(package, order);
}

// The key is drawn with the dictionary, so that no look-up, which may not throw, draws it.
PackageDirectory::PackageDirectory() : mSeed(ProcessSeed()), mTable(std::make_unique<Table>(kFirstSize))
{
    mPublished.store(mTable.get(), std::memory_order_release);
}

PackageDirectory::~PackageDirectory() = default;

void PackageDirectory::GrowFor(std::size_t count)
{
    if (2 * count <= mTable->mask + 1)
        return;
    std::size_t size = 2 * (mTable->mask + 1);
    while (2 * count > size)
        size *= 2;
    auto grown = std::make_unique<Table>(size);
    ReserveOneMore(mReplaced);
    // Not yet published: the release store of the table publishes the copied slots too.
    std::uint32_t load = 0;
    for (const PackageTable& loaded : mLoaded)
    {
        ++load;
        for (const auto& [name, package] : loaded)
            grown->Insert(name.hash, load, package.get(), std::memory_order_relaxed);
    }
    // The copy counts the loads completed so far: a slot of a later one would be hidden from
    // readers of the grown table for good.
    ZELDIC_INVARIANT("every completed load is copied", load == mLoads);
    grown->completedLoads.store(mLoads, std::memory_order_relaxed);
    mPublished.store(grown.get(), std::memory_order_release);
    mReplaced.push_back(std::move(mTable));
    mTable = std::move(grown);
}

bool PackageDirectory::Publish(PackageTable& packages, const Package*& parsed, const Package*& defined)
{
    const auto lock = lock_seam::Take(mPublishing, lock_seam::Lock::kPublishing);
    // Else a reader would miss the packages of completed loads, or see them in a table that no
    // later load fills.
    ZELDIC_INVARIANT("the published table is the current one and counts every completed load",
                     mPublished.load(std::memory_order_relaxed) == mTable.get() &&
                         mTable->completedLoads.load(std::memory_order_relaxed) == mLoads);
    parsed = nullptr;
    for (const auto& [name, package] : packages)
    {
        // A name placed by another hash than a reader's would never be found.
        ZELDIC_INVARIANT("a parsed name's hash is the directory's", name.hash == HashName(mSeed, name.name));
        if (const Package* const existing = mTable->Find(name.name, name.hash).package)
            if (!parsed || package->Line() < parsed->Line())
            {
                parsed = package.get();
                defined = existing;
            }
    }
    if (parsed)
        return false;
    if (packages.empty())
        return true;
    // Everything that can throw comes before the first slot is filled.
    ReserveOneMore(mLoaded);
    GrowFor(mCount + packages.size());

    const std::uint32_t load = mLoads + 1;
    for (const auto& [name, package] : packages)
        mTable->Insert(name.hash, load, package.get(), std::memory_order_release);
    mTable->completedLoads.store(load, std::memory_order_release);
    mCount += packages.size();
    // The room that keeps every walk short and lets it end: GrowFor's bound.
    ZELDIC_INVARIANT("the directory's table is at most half full", 2 * mCount <= mTable->mask + 1);
    mLoaded.push_back(std::move(packages));
    packages.clear();
    mLoads = load;
    return true;
}

void PackageDirectory::HoldForFork()
{
    lock_seam::TakeForFork(mPublishing, lock_seam::Lock::kPublishing);
}

void PackageDirectory::ReleaseAfterFork()
{
    mPublishing.unlock();
}

bool PackageDirectory::PublishingIsFree() const
{
    return HeldByNone(mPublishing);
}
} // namespace qtxidic_stand_in
