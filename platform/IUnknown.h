// COM base: the platform's own declarations on Windows, a faithful shim elsewhere.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <unknwn.h>
#else
#include <cstdint>

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;

// The fields add up to 16 bytes without padding (4 + 2 + 2 + 8), which the size assertion below
// checks.
struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using REFIID = const IID&;

// Compares by value, field by field, so two copies of an identifier at different addresses are
// equal; ComInterface's QueryInterface depends on this.
inline bool operator==(REFIID a, REFIID b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

#define STDMETHODCALLTYPE
// The sign bit alone decides: 0x80004002 becomes -2147467262 as a 32-bit signed value and fails,
// while S_FALSE, being 1, counts as success.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// No data and no virtual destructor: the vtable is exactly COM's. The destructor is protected,
// as an object ends through Release and never through a delete of its interface.
class IUnknown
{
public:
    // The declaration order of these three sets their vtable slots, so reordering them or adding a
    // virtual between them breaks binary callers.
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;
};
#endif

// Outside the conditional, so it holds the platform's own types and the shim's to the same widths.
static_assert(sizeof(HRESULT) == 4 && sizeof(ULONG) == 4 && sizeof(IID) == 16, "COM base types have fixed widths");
// From here on, each error code must have the same value on both branches; the casts make both
// sides signed before comparing.
static_assert(static_cast<HRESULT>(E_NOINTERFACE) == static_cast<HRESULT>(0x80004002u), "E_NOINTERFACE");
static_assert(static_cast<HRESULT>(E_POINTER) == static_cast<HRESULT>(0x80004003u), "E_POINTER");
static_assert(static_cast<HRESULT>(E_FAIL) == static_cast<HRESULT>(0x80004005u), "E_FAIL");
static_assert(static_cast<HRESULT>(E_OUTOFMEMORY) == static_cast<HRESULT>(0x8007000Eu), "E_OUTOFMEMORY");
static_assert(static_cast<HRESULT>(E_INVALIDARG) == static_cast<HRESULT>(0x80070057u), "E_INVALIDARG");
