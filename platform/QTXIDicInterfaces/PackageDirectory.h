// The published packages: look-ups take no lock while a load adds to them.
#pragma once

#include "CacheLine.h"
#include "Package.h"
#include "PackageFile.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

// Open addressing over slots that go from empty to an entry once and never change again, so
// readers walk them without a lock beside the one writer. Each load numbers its entries, and
// a reader takes only entries of completed loads: a file's packages appear together. A load
// that would fill the table more than half copies the slots into a table twice the size and
// publishes that one. Replaced tables stay until the directory goes, since a reader may still
// walk one; each is half the next, so all of them together stay smaller than the current one.
// Entries keep copies of the names, so a look-up reads no line of a package, whose reference
// count other threads write.
class PackageDirectory
{
public:
    PackageDirectory();
    ~PackageDirectory();

    PackageDirectory(const PackageDirectory&) = delete;
    PackageDirectory& operator=(const PackageDirectory&) = delete;

    // Any thread at any time: the package of that name, owned by the directory for as long as
    // it lives; null when there is none.
    Package* Find(std::string_view name) const noexcept;

    // One thread at a time: takes over every package, all appearing at once, and leaves
    // packages empty. Their names must be new. May throw std::bad_alloc, and then the
    // directory is as it was and packages too.
    void Publish(PackageTable& packages);

private:
    struct alignas(kCacheLine) Entry
    {
        std::size_t hash;
        std::size_t load; // the load that published it
        std::string_view name;
        Package* package;
    };

    using Slot = std::atomic<const Entry*>;
    struct alignas(kCacheLine) SlotLine
    {
        Slot slots[kCacheLine / sizeof(Slot)];
    };

    struct alignas(kCacheLine) Table
    {
        explicit Table(std::size_t size);
        Slot& At(std::size_t index) const { return lines[index / kSlotsPerLine].slots[index % kSlotsPerLine]; }
        // Never full, so a walk ends at a free slot at the latest.
        void Insert(const Entry& entry, std::memory_order order) const;

        static constexpr std::size_t kSlotsPerLine = kCacheLine / sizeof(Slot);
        std::atomic<std::size_t> completedLoads{0};
        std::size_t mask;
        std::unique_ptr<SlotLine[]> lines;
    };

    struct alignas(kCacheLine) NameLine
    {
        char bytes[kCacheLine];
    };

    // What one load published. The parsed table is kept, not freed: its nodes lie among the
    // packages, and freed they would leave the heap a free fragment beside each.
    struct Batch
    {
        std::vector<Entry> entries;
        std::vector<NameLine> names;
        PackageTable packages;
    };

    std::atomic<const Table*> mPublished;
    std::unique_ptr<Table> mTable;
    std::vector<std::unique_ptr<Table>> mReplaced;
    std::vector<Batch> mBatches;
    std::size_t mCount = 0;
    std::size_t mLoads = 0;
};
