// Dictionary package interface: a named set of elements.
#pragma once

#include "IUnknown.h"
#include "QTXIDicElement.h"
#include "WYMString.h"

// {6F1B2C31-7A44-4E1D-9C0B-3E5A0D8B1E02}
inline constexpr IID IID_QTXIDicPackage = {
    0x6F1B2C31, 0x7A44, 0x4E1D, {0x9C, 0x0B, 0x3E, 0x5A, 0x0D, 0x8B, 0x1E, 0x02}};

// Windows' own IUnknown has a public destructor, which GCC names at every interface derived
// from it; this one's is protected, as IUnknown's is elsewhere.
#if defined(_WIN32) && defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class QTXIDicPackage : public IUnknown
{
public:
    // Found: S_OK and *oElement carries one reference for the caller.
    // Not found: a negative result and *oElement null.
    virtual HRESULT STDMETHODCALLTYPE FindElement(const WYMString& iElementName, QTXIDicElement** oElement) const = 0;

protected:
    ~QTXIDicPackage() = default;
};
#if defined(_WIN32) && defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
