// A package: named elements.
#include "Package.h"

#include "CallerLookup.h"

namespace qtxidic_stand_in
{
HRESULT STDMETHODCALLTYPE Package::FindElement(const WYMString& iElementName, QTXIDicElement** oElement) const
{
    // The lambda only searches this package's table; the caller's string and out pointer go to
    // FindForCaller.
    return FindForCaller(iElementName, oElement, [this](std::string_view name) { return mElements.Find(name); });
}

bool Package::AddElement(std::string_view name, LinePool::Batch& lines)
{
    // The element is built before Insert checks the name, so even a duplicate draws on lines.
    return mElements.Insert(DictionaryOwned<Element>(new (lines) Element(name)));
}
} // namespace qtxidic_stand_in
