// The published packages: look-ups take no lock while loads add to them.
#pragma once

#include "CacheLine.h"
#include "Package.h"
#include "PackageTable.h"
#include "names/NameEquality.h"
#include "names/NameHash.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace qtxidic_stand_in
{
// Open addressing over slots that go from empty to a package once and never change again, so
// readers walk them without a lock beside the one writer. Each load numbers its slots, and a
// reader takes only slots of completed loads: a file's packages appear together. A load that
// would fill the table more than half copies the slots into a table twice the size and
// publishes that one. Replaced tables stay until the directory goes, since a reader may still
// walk one; each is at most half the next, since a table grows to twice its size or more, so
// all of them together stay smaller than the current one. Written by hand: no map at hand may
// be read without a lock while another thread adds to it.
// A slot keeps bits of its name's hash, so that a look-up reads no line of another package,
// whose reference count other threads write: a hit reads its slot and its package, whose
// count the caller's reference writes anyway. bench: GetPackage_threads_own/16/threads:8.
class PackageDirectory
{
public:
    // The bits of a name's hash that its slot keeps: those above the widest index, since no
    // table reaches 2^32 slots, so that names of one index are told apart by every bit the
    // tag holds. A 32-bit hash has no bits above: its tag is the hash, and of it the bits
    // above the index tell names apart.
    static std::uint32_t Tag(std::size_t hash) noexcept
    {
        constexpr unsigned kShift = sizeof(hash) > sizeof(std::uint32_t) ? 32 : 0;
        return static_cast<std::uint32_t>(hash >> kShift);
    }

    PackageDirectory();
    ~PackageDirectory();

    PackageDirectory(const PackageDirectory&) = delete;
    PackageDirectory& operator=(const PackageDirectory&) = delete;

    // Any thread at any time: the package of that name, owned by the directory for as long as
    // it lives; null when there is none. Inline in the manager's look-up, which a call would
    // cost a tenth more on i686. bench/instructions.sh, CXX=i686-linux-gnu-g++: GetPackage.
    [[gnu::always_inline]] Package* Find(std::string_view name) const noexcept
    {
        const Table& table = *mPublished.load(std::memory_order_acquire);
        // Loaded before the slots, so that every slot of these loads is seen.
        const std::uint32_t completed = table.completedLoads.load(std::memory_order_acquire);
        const FoundPackage found = table.Find(name, HashName(mSeed, name));
        return found.load <= completed ? found.package : nullptr;
    }

    // Any thread: takes over every package, all appearing at once, and leaves packages empty.
    // The names were hashed as they were parsed, so publishers hold the directory's lock only
    // to check the names and fill slots. False when a package's name is defined already, with parsed
    // the first such package in the file and defined the one of that name, and then nothing
    // is published. May throw std::bad_alloc, and then the directory is as it was and
    // packages too.
    bool Publish(PackageTable& packages, const Package*& parsed, const Package*& defined);

    // The fork handlers' hold of the lock, and its release in parent and child.
    void HoldForFork();
    void ReleaseAfterFork();
    // Whether no thread holds the lock; for a process that is exiting, where none can take it.
    bool PublishingIsFree() const;

private:
    // The package is stored last and read first, so a reader that sees it sees the rest. A
    // load number of 32 bits suffices: only loads of at least one package, which stays for
    // good, take one. Aligned to its size, so that no slot straddles two cache lines; a flat
    // array of them, each read once. bench: GetPackage_hit_shuffled/1000000.
    struct alignas(16) Slot
    {
        std::atomic<std::uint32_t> tag{0};  // Tag() of the name's hash
        std::atomic<std::uint32_t> load{0}; // the load that published it
        std::atomic<Package*> package{nullptr};
    };

    struct FoundPackage
    {
        Package* package;
        std::uint32_t load;
    };

    // On lines of its own, which every look-up reads. bench: GetPackage_threads_own/16/threads:8.
    struct alignas(kCacheLine) Table
    {
        explicit Table(std::size_t size);
        Slot& At(std::size_t index) const { return slots[index]; }
        // Never full, so a walk ends at a free slot at the latest.
        void Insert(std::size_t hash, std::uint32_t load, Package* package, std::memory_order order) const;
        // The package of that name, whose hash is given, and the load that published it,
        // whatever that load; a null package when there is none.
        [[gnu::always_inline]] FoundPackage Find(std::string_view name, std::size_t hash) const noexcept
        {
            const std::uint32_t tag = Tag(hash);
            for (std::size_t index = hash & mask;; index = (index + 1) & mask)
            {
                const Slot& slot = At(index);
                Package* const package = slot.package.load(std::memory_order_acquire);
                if (!package)
                    return {nullptr, 0};
                if (slot.tag.load(std::memory_order_relaxed) != tag)
                    continue;
                package->PrefetchForHit();
                if (SameName(package->Name(), name))
                    return {package, slot.load.load(std::memory_order_relaxed)};
            }
        }

        std::atomic<std::uint32_t> completedLoads{0};
        std::size_t mask;
        struct FreeSlots
        {
            void operator()(Slot* slots) const noexcept;
        };
        std::unique_ptr<Slot[], FreeSlots> slots;
    };

    // Under the lock.
    void GrowFor(std::size_t count);

    // The process's key, kept beside the table, so that a look-up reads it with the table.
    const NameSeed mSeed;
    std::atomic<const Table*> mPublished;
    // Guards everything below. At a fork the fork handlers take it after the manager's. As a
    // Windows process exits with its holder ended, no load waits for it: each fails at once.
    mutable std::mutex mPublishing;
    std::unique_ptr<Table> mTable;
    std::vector<std::unique_ptr<Table>> mReplaced;
    // What each load published, kept, not freed: the nodes lie among the packages, and freed
    // they would leave the heap a free fragment beside each. The i-th is load i + 1, and its
    // names' hashes place them anew in a grown table, as a slot keeps too few of the bits.
    std::vector<PackageTable> mLoaded;
    std::size_t mCount = 0;
    std::uint32_t mLoads = 0;
};
} // namespace qtxidic_stand_in
