// QueryInterface shared by the component's objects: the object's own interface and IUnknown.
#pragma once

#include "IUnknown.h"

namespace qtxidic_stand_in
{
template <class Interface, const IID& kInterfaceId>
class ComInterface : public Interface
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!(iid == IID_IUnknown) && !(iid == kInterfaceId))
            return E_NOINTERFACE;
        this->AddRef();
        *object = static_cast<Interface*>(this);
        return S_OK;
    }
};
} // namespace qtxidic_stand_in
