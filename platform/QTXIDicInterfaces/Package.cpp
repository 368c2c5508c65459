// A package: named elements.
#include "Package.h"

HRESULT STDMETHODCALLTYPE Package::FindElement(const WYMString& iElementName, QTXIDicElement** oElement) const
{
    if (!oElement)
        return E_POINTER;
    *oElement = nullptr;
    const auto found = mElements.find(std::string_view(iElementName.GetText(), iElementName.GetLengthInBytes()));
    if (found == mElements.end())
        return E_FAIL;
    found->second->AddRef();
    *oElement = found->second.get();
    return S_OK;
}

bool Package::AddElement(std::string_view name)
{
    OwnedRef<Element> element(new Element(name));
    const std::string_view key = element->Name();
    return mElements.emplace(key, std::move(element)).second;
}
