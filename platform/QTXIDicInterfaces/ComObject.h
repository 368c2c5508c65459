// Reference counting shared by the component's objects.
#pragma once

#include "ComInterface.h"

#include <atomic>

template <class Interface, const IID& kInterfaceId>
class ComObject : public ComInterface<Interface, kInterfaceId>
{
public:
    // Relaxed: whoever adds a reference already holds one, so the object cannot die meanwhile,
    // and nothing else is published through the count.
    ULONG STDMETHODCALLTYPE AddRef() override { return mRefs.fetch_add(1, std::memory_order_relaxed) + 1; }

    // Acquire-release: every holder's last use of the object happens before the delete that
    // the last Release does.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    // Objects die through Release only.
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> mRefs{1}; // a new object starts with its creator's reference
};
