// Reference counting shared by the objects the dictionary holds: packages and elements.
#pragma once

#include "ComInterface.h"

#include <atomic>
#include <memory>

namespace qtxidic_stand_in
{
// The count starts with the holder's own reference, which no Release takes: a caller that
// releases once too often cannot end an object that other callers still find. The object
// ends with its holder (DictionaryOwned below), which lives as long as the dictionary.
template <class Interface, const IID& kInterfaceId>
class ComObject : public ComInterface<Interface, kInterfaceId>
{
public:
    // Relaxed: the count only counts, since no Release ends the object, and nothing is
    // published through it.
    ULONG STDMETHODCALLTYPE AddRef() override { return mRefs.fetch_add(1, std::memory_order_relaxed) + 1; }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG before = mRefs.fetch_sub(1, std::memory_order_relaxed);
        if (before > 1)
            return before - 1;
        // A release once too often: the holder's reference is given back.
        mRefs.fetch_add(1, std::memory_order_relaxed);
        return 1;
    }

protected:
    ComObject() = default;
    // Objects end through their holder only.
    virtual ~ComObject() = default;

private:
    friend struct DeleteDictionaryOwned;

    std::atomic<ULONG> mRefs{1}; // the holder's reference
};

// Ends an object that the dictionary holds.
struct DeleteDictionaryOwned
{
    template <class Interface, const IID& kInterfaceId>
    void operator()(ComObject<Interface, kInterfaceId>* object) const
    {
        delete object;
    }
};

// The dictionary's own hold on an object, whatever its callers do.
template <class T>
using DictionaryOwned = std::unique_ptr<T, DeleteDictionaryOwned>;
} // namespace qtxidic_stand_in
