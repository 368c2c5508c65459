// The published packages: look-ups take no lock while loads add to them.
#pragma once

#include "CacheLine.h"
#include "Package.h"
#include "PackageFile.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

// Open addressing over slots that go from empty to an entry once and never change again, so
// readers walk them without a lock beside the one writer. Each load numbers its entries, and
// a reader takes only entries of completed loads: a file's packages appear together. A load
// that would fill the table more than half copies the slots into a table twice the size and
// publishes that one. Replaced tables stay until the directory goes, since a reader may still
// walk one; each is half the next, so all of them together stay smaller than the current one.
// Entries keep copies of the names beside them, so a look-up reads no line of a package,
// whose reference count other threads write, and one or two lines side by side besides its
// slot.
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

    // Any thread: takes over every package, all appearing at once, and leaves packages empty.
    // Hashing and copying the names happen before the directory's lock, which publishers
    // hold only to check the names and fill slots. False when a package's name is defined
    // already, with parsed the first such package in the file and defined the one of that
    // name, and then nothing is published. May throw std::bad_alloc, and then the directory
    // is as it was and packages too.
    bool Publish(PackageTable& packages, const Package*& parsed, const Package*& defined);

private:
    // Followed by the bytes of its name.
    struct Entry
    {
        std::size_t hash;
        std::size_t load; // the load that published it
        std::size_t length;
        Package* package;

        std::string_view Name() const { return {reinterpret_cast<const char*>(this + 1), length}; }
    };
    static_assert(alignof(Entry) <= alignof(std::size_t), "entries are laid out in words");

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
        // The entry of that name, whatever its load; null when there is none.
        const Entry* Find(std::string_view name, std::size_t hash) const noexcept;

        static constexpr std::size_t kSlotsPerLine = kCacheLine / sizeof(Slot);
        std::atomic<std::size_t> completedLoads{0};
        std::size_t mask;
        std::unique_ptr<SlotLine[]> lines;
    };

    // What one load published: its entries one after another, in words, and the parsed table,
    // which is kept, not freed: its nodes lie among the packages, and freed they would leave
    // the heap a free fragment beside each.
    struct Batch
    {
        std::unique_ptr<std::size_t[]> entries;
        PackageTable packages;
    };

    // The entries of packages, in the order of the table; their loads are set when published.
    static std::unique_ptr<std::size_t[]> Prepare(const PackageTable& packages);
    // Under the lock.
    void GrowFor(std::size_t count);

    std::atomic<const Table*> mPublished;
    std::mutex mPublishing; // guards everything below
    std::unique_ptr<Table> mTable;
    std::vector<std::unique_ptr<Table>> mReplaced;
    std::vector<Batch> mBatches;
    std::size_t mCount = 0;
    std::size_t mLoads = 0;
};
