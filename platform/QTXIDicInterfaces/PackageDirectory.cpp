// The published packages: look-ups take no lock while loads add to them.
#include "PackageDirectory.h"

#include "NameHash.h"

#include <cstring>
#include <new>

namespace
{
// Whole lines of slots on every platform.
constexpr std::size_t kFirstSize = 16;

constexpr std::size_t Words(std::size_t bytes)
{
    return (bytes + sizeof(std::size_t) - 1) / sizeof(std::size_t);
}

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

const PackageDirectory::Entry* PackageDirectory::Table::Find(std::string_view name, std::size_t hash) const noexcept
{
    for (std::size_t index = hash & mask;; index = (index + 1) & mask)
    {
        const Entry* const entry = At(index).load(std::memory_order_acquire);
        if (!entry || (entry->hash == hash && entry->Name() == name))
            return entry;
    }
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
    const Entry* const entry = table.Find(name, HashName(name));
    return entry && entry->load <= completed ? entry->package : nullptr;
}

std::unique_ptr<std::size_t[]> PackageDirectory::Prepare(const PackageTable& packages)
{
    std::size_t words = 0;
    for (const auto& entry : packages)
        words += Words(sizeof(Entry) + entry.first.size());
    auto entries = std::make_unique<std::size_t[]>(words);
    std::size_t* word = entries.get();
    for (const auto& [name, package] : packages)
    {
        Entry* const entry = new (word) Entry{HashName(name), 0, name.size(), package.get()};
        std::memcpy(entry + 1, name.data(), name.size());
        word += Words(sizeof(Entry) + name.size());
    }
    return entries;
}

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
    for (std::size_t index = 0; index <= mTable->mask; ++index)
        if (const Entry* const entry = mTable->At(index).load(std::memory_order_relaxed))
            grown->Insert(*entry, std::memory_order_relaxed);
    grown->completedLoads.store(mLoads, std::memory_order_relaxed);
    mPublished.store(grown.get(), std::memory_order_release);
    mReplaced.push_back(std::move(mTable));
    mTable = std::move(grown);
}

bool PackageDirectory::Publish(PackageTable& packages, const Package*& parsed, const Package*& defined)
{
    // Everything that grows with the file comes before the lock, and everything that can
    // throw before the first slot is filled.
    Batch batch{Prepare(packages), {}};
    const auto eachEntry = [&](auto visit) {
        std::size_t* word = batch.entries.get();
        for (std::size_t left = packages.size(); left > 0; --left)
        {
            auto* const entry = std::launder(reinterpret_cast<Entry*>(word));
            visit(*entry);
            word += Words(sizeof(Entry) + entry->length);
        }
    };

    const std::lock_guard<std::mutex> lock(mPublishing);
    parsed = nullptr;
    eachEntry([&](const Entry& entry) {
        if (const Entry* const existing = mTable->Find(entry.Name(), entry.hash))
            if (!parsed || entry.package->Line() < parsed->Line())
            {
                parsed = entry.package;
                defined = existing->package;
            }
    });
    if (parsed)
        return false;
    ReserveOneMore(mBatches);
    GrowFor(mCount + packages.size());

    const std::size_t load = mLoads + 1;
    eachEntry([&](Entry& entry) {
        entry.load = load;
        mTable->Insert(entry, std::memory_order_release);
    });
    mTable->completedLoads.store(load, std::memory_order_release);
    batch.packages.swap(packages);
    mCount += batch.packages.size();
    mBatches.push_back(std::move(batch));
    mLoads = load;
    return true;
}
