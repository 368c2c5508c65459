// A package: named elements.
#include "Package.h"

namespace qtxidic_stand_in
{
HRESULT STDMETHODCALLTYPE Package::FindElement(const WYMString& iElementName, QTXIDicElement** oElement) const
{
    if (!oElement)
        return E_POINTER;
    *oElement = nullptr;
    Element* const found = mElements.Find(std::string_view(iElementName.GetText(), iElementName.GetLengthInBytes()));
    if (!found)
        return E_FAIL;
    found->AddRef(); // the caller's reference; the table keeps its own
    *oElement = found;
    return S_OK;
}

bool Package::AddElement(std::string_view name)
{
    return mElements.Insert(Held<Element>(new Element(name)));
}
} // namespace qtxidic_stand_in
