// Dictionary manager interface: loads package files and finds packages.
#pragma once

#include "IUnknown.h"
#include "QTXIDicPackage.h"
#include "WYMString.h"

// {6F1B2C31-7A44-4E1D-9C0B-3E5A0D8B1E03}
inline constexpr IID IID_QTXIDicMgr = {0x6F1B2C31, 0x7A44, 0x4E1D, {0x9C, 0x0B, 0x3E, 0x5A, 0x0D, 0x8B, 0x1E, 0x03}};

// Windows' own IUnknown has a public destructor, which GCC names at every interface derived
// from it; this one's is protected, as IUnknown's is elsewhere.
#if defined(_WIN32) && defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class QTXIDicMgr : public IUnknown
{
public:
    // The only modes the manager knows.
    static constexpr int kInitMode = 1;
    static constexpr int kLoadMode = 2;

    // kInitMode readies the manager; accepted again when already initialised.
    virtual HRESULT STDMETHODCALLTYPE Init(int iMode) = 0;
    // kLoadMode loads the package file iFileName, all or nothing.
    virtual HRESULT STDMETHODCALLTYPE LoadPackage(const WYMString& iFileName, int iMode) = 0;
    // Found: S_OK and *oPackage carries one reference for the caller.
    // Not found: a negative result and *oPackage null.
    virtual HRESULT STDMETHODCALLTYPE FindPackage(const WYMString& iPackageName, QTXIDicPackage** oPackage) = 0;

protected:
    ~QTXIDicMgr() = default;
};
#if defined(_WIN32) && defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
