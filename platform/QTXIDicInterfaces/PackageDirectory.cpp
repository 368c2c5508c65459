// The published packages: look-ups take no lock while a load adds to them.
#include "PackageDirectory.h"

#include "NameHash.h"

#include <cstring>

namespace
{
// Whole lines of slots on every platform.
constexpr std::size_t kFirstSize = 16;

// Room for one more, so that the push_back that follows cannot throw.
template <class T>
void ReserveOneMore(std::vector<T>& items)
{
    if (items.size() == items.capacity())
        items.reserve(2 * items.size() + 1);
}
} // namespace

PackageDirectory::Table::Table(std::size_t size)
    : mask(size - 1), lines(std::make_unique<SlotLine[]>(size / kSlotsPerLine))
{
}

void PackageDirectory::Table::Insert(const Entry& entry, std::memory_order order) const
{
    std::size_t index = entry.hash & mask;
    while (At(index).load(std::memory_order_relaxed))
        index = (index + 1) & mask;
    At(index).store(&entry, order);
}

PackageDirectory::PackageDirectory() : mTable(std::make_unique<Table>(kFirstSize))
{
    // Drawn with the dictionary, so that no look-up, which may not throw, is the first to hash.
    ProcessKey();
    mPublished.store(mTable.get(), std::memory_order_release);
}

PackageDirectory::~PackageDirectory() = default;

Package* PackageDirectory::Find(std::string_view name) const noexcept
{
    const Table& table = *mPublished.load(std::memory_order_acquire);
    // Loaded before the slots, so that every entry of these loads is seen.
    const std::size_t completed = table.completedLoads.load(std::memory_order_acquire);
    const std::size_t hash = HashName(name);
    for (std::size_t index = hash & table.mask;; index = (index + 1) & table.mask)
    {
        const Entry* const entry = table.At(index).load(std::memory_order_acquire);
        if (!entry)
            return nullptr;
        if (entry->hash == hash && entry->name == name)
            return entry->load <= completed ? entry->package : nullptr;
    }
}

void PackageDirectory::Publish(PackageTable& packages)
{
    // Everything that can throw comes first.
    std::size_t nameBytes = 0;
    for (const auto& entry : packages)
        nameBytes += entry.first.size();
    Batch batch{{}, std::vector<NameLine>(nameBytes / kCacheLine + 1), {}};
    batch.entries.reserve(packages.size());
    ReserveOneMore(mBatches);
    const std::size_t count = mCount + packages.size();
    std::unique_ptr<Table> grown;
    if (2 * count > mTable->mask + 1)
    {
        std::size_t size = 2 * (mTable->mask + 1);
        while (2 * count > size)
            size *= 2;
        grown = std::make_unique<Table>(size);
        ReserveOneMore(mReplaced);
    }

    const std::size_t load = mLoads + 1;
    if (grown)
    {
        // Not yet published: the release store of the table publishes the copied slots too.
        for (std::size_t index = 0; index <= mTable->mask; ++index)
            if (const Entry* const entry = mTable->At(index).load(std::memory_order_relaxed))
                grown->Insert(*entry, std::memory_order_relaxed);
        grown->completedLoads.store(mLoads, std::memory_order_relaxed);
        mPublished.store(grown.get(), std::memory_order_release);
        mReplaced.push_back(std::move(mTable));
        mTable = std::move(grown);
    }
    char* name = batch.names[0].bytes;
    for (const auto& [key, package] : packages)
    {
        std::memcpy(name, key.data(), key.size());
        // Reserved: the entries stay where the slots point.
        batch.entries.push_back({HashName(key), load, std::string_view(name, key.size()), package.get()});
        mTable->Insert(batch.entries.back(), std::memory_order_release);
        name += key.size();
    }
    mTable->completedLoads.store(load, std::memory_order_release);
    batch.packages.swap(packages);
    mBatches.push_back(std::move(batch));
    mCount = count;
    mLoads = load;
}
