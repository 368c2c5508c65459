// Holds one reference to a component object and releases it once.
#pragma once

template <class T>
class ComPtr
{
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }

    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    // The slot for an out parameter; whatever was held is released first.
    T** put()
    {
        reset();
        return &mObject;
    }

    T* get() const { return mObject; }
    T* operator->() const { return mObject; }
    explicit operator bool() const { return mObject != nullptr; }

    // Hands the reference over to the caller.
    [[nodiscard]] T* detach()
    {
        T* object = mObject;
        mObject = nullptr;
        return object;
    }

    void reset()
    {
        if (mObject)
            mObject->Release();
        mObject = nullptr;
    }

private:
    T* mObject = nullptr;
};
