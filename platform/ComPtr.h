// Holds one reference to a component object and releases it once: the COM base's companion.
#pragma once

#include "IUnknown.h"

template <class T>
class ComPtr
{
public:
    ComPtr() = default;
    // Releases the reference held, if any.
    ~ComPtr() { reset(); }

    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    // Takes over other's reference; the count is left alone.
    ComPtr(ComPtr&& other) noexcept : mObject(other.detach()) {}
    // Releases the reference held, then takes over other's.
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        attach(other.detach());
        return *this;
    }

    // The slot for an out parameter that hands back a reference; whatever was held is
    // released first, so that the slot is null when the callee sees it.
    T** put()
    {
        reset();
        return &mObject;
    }

    // Borrowed: no reference is added.
    T* get() const { return mObject; }
    T* operator->() const { return mObject; }
    explicit operator bool() const { return mObject != nullptr; }

    // Hands the reference over to the caller, who releases it.
    [[nodiscard]] T* detach()
    {
        T* const object = mObject;
        mObject = nullptr;
        return object;
    }

    // Takes over a reference the caller owns, such as one an operation returned or the one
    // a new object starts with, without adding one; whatever was held is released first.
    void attach(T* object)
    {
        T* const old = mObject;
        mObject = object;
        if (old)
            old->Release();
    }

    // Releases the reference held, if any.
    void reset() { attach(nullptr); }

private:
    T* mObject = nullptr;
};
