// A look-up by name on a caller's behalf, shared by the manager's packages and a package's elements.
#pragma once

#include "IUnknown.h"
#include "WYMString.h"

#include <string_view>

namespace qtxidic_stand_in
{
// Finds the object of the caller's name through find, which takes the name's bytes and keeps
// what it finds, and hands it out with a reference of the caller's own. E_POINTER on a null
// out; E_FAIL, with *out null, when nothing has that name.
template <class Interface, class Find>
HRESULT FindForCaller(const WYMString& name, Interface** out, Find find)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // Of the finder's own type, so that the reference below is no virtual call.
    auto* const found = find(std::string_view(name.GetText(), name.GetLengthInBytes()));
    if (!found)
        return E_FAIL;
    found->AddRef(); // the caller's reference; the finder keeps its own
    *out = found;
    return S_OK;
}
} // namespace qtxidic_stand_in
