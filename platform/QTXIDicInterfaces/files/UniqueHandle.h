// Holds one handle of the system and closes it once, on every path.
#pragma once

namespace qtxidic_stand_in
{
// Traits name the handle's type, its invalid value and how it is closed: a file descriptor
// and a Windows handle are each one such holder.
template <class Traits>
class UniqueHandle
{
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : mHandle(handle) {}
    ~UniqueHandle() { Reset(Traits::Invalid()); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    bool IsValid() const { return mHandle != Traits::Invalid(); }
    Handle Get() const { return mHandle; }

    // Closes the handle held, if any, and holds handle.
    void Reset(Handle handle)
    {
        if (IsValid())
            Traits::Close(mHandle);
        mHandle = handle;
    }

private:
    Handle mHandle = Traits::Invalid();
};
} // namespace qtxidic_stand_in
