// A package: named elements, immutable once its file is loaded.
#pragma once

#include "CacheLine.h"
#include "ComObject.h"
#include "Element.h"
#include "ElementTable.h"
#include "LineNumber.h"
#include "LinePool.h"
#include "QTXIDicPackage.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace qtxidic_stand_in
{
class Package final : public ComObject<QTXIDicPackage, IID_QTXIDicPackage>
{
public:
    // The file's name is shared by all packages of the file.
    Package(std::string_view name, std::shared_ptr<const std::string> file, LineNumber line)
        : mFile(std::move(file)), mLine(line), mName(name)
    {
    }

    HRESULT STDMETHODCALLTYPE FindElement(const WYMString& iElementName, QTXIDicElement** oElement) const override;

    // Loading only, before the package is published. False when the package already holds the
    // name. The element's line comes from lines.
    bool AddElement(std::string_view name, LinePool::Batch& lines);

    std::string_view Name() const { return mName; }
    // A hit reads the name, whose lines are asked for at once, before they are needed: a short
    // name's bytes lie inside the string, whose end may lie on a line of its own. The count's
    // line is not: threads that share the package write it, and a line taken early for one
    // hit is taken from another thread between its reference and its release, which then takes
    // it back; shuffled hits gained nothing from it. Forced inline: GCC takes a call of nothing
    // but prefetches for one without effect and drops it. Where the target has no prefetch
    // instruction (the i686 baseline of 32-bit Windows and Debian's i386), this is empty.
    // bench: GetPackage_threads_one/16/threads:2, GetPackage_hit_shuffled/1000000.
    [[gnu::always_inline]] void PrefetchForHit() const
    {
        __builtin_prefetch(&mName);
        __builtin_prefetch(reinterpret_cast<const char*>(&mName + 1) - 1);
    }
    // Where the package was defined, for diagnostics.
    const std::string& File() const { return *mFile; }
    LineNumber Line() const { return mLine; }

private:
    ~Package() override = default;

    std::shared_ptr<const std::string> mFile;
    LineNumber mLine;
    ElementTable mElements;
    // Last, a line away from the count: a look-up reads it while other threads that hold the
    // package write the count. bench: GetPackage_threads_one/16/threads:8.
    std::string mName;
};

// Threads that hold different packages write their counts: as a package is larger than a cache
// line, no two counts share one, wherever the heap puts them. Aligning each package instead
// would leave a free fragment of the heap beside each. bench: GetPackage_threads_own/16/threads:8.
static_assert(sizeof(Package) >= kCacheLine);

using PackageRef = DictionaryOwned<Package>;
} // namespace qtxidic_stand_in
