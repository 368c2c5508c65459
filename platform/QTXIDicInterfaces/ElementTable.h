// The elements of a package by name.
#pragma once

#include "Element.h"
#include "names/NameEquality.h"
#include "names/NameHash.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace qtxidic_stand_in
{
// Open addressing over the elements' own names: one slot of a cached hash and an element
// per entry and no node of its own, so that a load allocates once per element and a
// look-up touches the slot array and the element it finds. Written by hand: a slot is half
// the bytes of an open-addressing map's bucket at hand, which keeps a load of a million
// elements within its memory goal. bench: LoadPackage/1000000, bytes_per_element against
// StdUnorderedSet_read/1000000.
class ElementTable
{
public:
    // The element of that name, still owned by the table; null when there is none. Inline in
    // the package's look-up, which a call would cost a tenth more on i686.
    // bench/instructions.sh, CXX=i686-linux-gnu-g++: GetElement.
    [[gnu::always_inline]] Element* Find(std::string_view name) const
    {
        if (mSlots.empty())
            return nullptr;
        // The insert that filled a slot drew the key.
        return mSlots[Probe(name, HashName(DrawnSeed(), name))].element.get();
    }

    // Takes the element over. False when the table already holds its name, and then the
    // element ends. May throw std::bad_alloc, leaving the table as it was.
    bool Insert(DictionaryOwned<Element> element);

private:
    struct Slot
    {
        std::size_t hash = 0;
        DictionaryOwned<Element> element; // null: free
    };

    // The slot holding name, or else the free slot where it belongs. Forced inline into the
    // look-up, where -O2 and -O3 alike left a call. bench/instructions.sh -O2: GetElement.
    [[gnu::always_inline]] std::size_t Probe(std::string_view name, std::size_t hash) const
    {
        // Never full (see GrowIfFull), so the walk ends at a free slot at the latest.
        const std::size_t mask = mSlots.size() - 1;
        for (std::size_t index = hash & mask;; index = (index + 1) & mask)
        {
            const Slot& slot = mSlots[index];
            if (!slot.element || (slot.hash == hash && SameName(slot.element->Name(), name)))
                return index;
        }
    }
    void GrowIfFull();

    std::vector<Slot> mSlots; // a power of two in size, or empty
    std::size_t mCount = 0;
};
} // namespace qtxidic_stand_in
