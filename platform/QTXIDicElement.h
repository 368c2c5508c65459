// Dictionary element interface.
#pragma once

#include "IUnknown.h"

// {6F1B2C31-7A44-4E1D-9C0B-3E5A0D8B1E01}
inline constexpr IID IID_QTXIDicElement = {
    0x6F1B2C31, 0x7A44, 0x4E1D, {0x9C, 0x0B, 0x3E, 0x5A, 0x0D, 0x8B, 0x1E, 0x01}};

// Windows' own IUnknown has a public destructor, which GCC names at every interface derived
// from it; this one's is protected, as IUnknown's is elsewhere.
#if defined(_WIN32) && defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif
class QTXIDicElement : public IUnknown
{
protected:
    ~QTXIDicElement() = default;
};
#if defined(_WIN32) && defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
