// The elements of a package by name.
#include "ElementTable.h"

#include "Invariant.h"

#include <algorithm>
#include <utility>

namespace qtxidic_stand_in
{
namespace
{
// Small: most packages may hold an element or two.
constexpr std::size_t kFirstSize = 2;
} // namespace

bool ElementTable::Insert(DictionaryOwned<Element> element)
{
    GrowIfFull();
    // A full table's walk for a name it lacks would never end.
    ZELDIC_INVARIANT("the element table keeps a free slot", mCount < mSlots.size());
    const std::string_view name = element->Name();
    const std::size_t hash = HashName(name);
    Slot& slot = mSlots[Probe(name, hash)];
    if (slot.element)
        return false;
    slot.hash = hash;
    slot.element = std::move(element);
    ++mCount;
    return true;
}

void ElementTable::GrowIfFull()
{
    // At most three quarters full, which keeps the walks short.
    if (4 * (mCount + 1) <= 3 * mSlots.size())
        return;
    // Where mCount falls short, the table fills up before it grows.
    ZELDIC_INVARIANT(
        "the element table counts what it holds",
        mCount == static_cast<std::size_t>(std::count_if(mSlots.begin(), mSlots.end(),
                                                         [](const Slot& slot) { return slot.element != nullptr; })));
    std::vector<Slot> grown(mSlots.empty() ? kFirstSize : 2 * mSlots.size());
    const std::size_t mask = grown.size() - 1;
    // Moving the slots cannot fail, so a failed allocation above leaves the table as it was.
    for (Slot& slot : mSlots)
    {
        if (!slot.element)
            continue;
        std::size_t index = slot.hash & mask;
        while (grown[index].element)
            index = (index + 1) & mask;
        grown[index] = std::move(slot);
    }
    mSlots.swap(grown);
}
} // namespace qtxidic_stand_in
