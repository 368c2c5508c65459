// Reference counting shared by the component's objects.
#pragma once

#include "ComInterface.h"

#include <atomic>
#include <memory>

template <class Interface, const IID& kInterfaceId>
class ComObject : public ComInterface<Interface, kInterfaceId>
{
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return mRefs.fetch_add(1, std::memory_order_relaxed) + 1; }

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
    std::atomic<ULONG> mRefs{1};
};

// Holds the one reference that a new object starts with, or one taken over from elsewhere.
struct ReleaseRef
{
    void operator()(IUnknown* object) const { object->Release(); }
};
template <class T>
using OwnedRef = std::unique_ptr<T, ReleaseRef>;
