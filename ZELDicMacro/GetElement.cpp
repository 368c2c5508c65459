// Element access: look up an element of a package the caller holds.
#include "ComPtr.h"
#include "ReportLine.h"
#include "ZelDicMacroServices.h"

#include "WYMString.h"

namespace
{
constexpr char kPrefix[] = "ZelDicMacroServices::GetElement- ";
} // namespace

QTXIDicElement* ZelDicMacroServices::GetElement(const QTXIDicPackage* iPackage, const char* iElementName)
{
    // Null becomes empty here, so the one length check below rejects both.
    const WYMString elementName(iElementName ? iElementName : "");
    if (!iPackage)
    {
        zeldic::WriteReportLine(kPrefix, "*** ERROR *** Input argument (Package) is NULL !");
        return nullptr;
    }
    if (elementName.GetLengthInChar() == 0)
    {
        zeldic::WriteReportLine(kPrefix, "*** ERROR *** Invalid Element Name !");
        return nullptr;
    }

    ComPtr<QTXIDicElement> element;
    // A failure that leaves the slot null skips this branch and ends as a silent null. The && runs
    // the look-up before the slot is tested.
    if (FAILED(iPackage->FindElement(elementName, element.put())) && element)
    {
        zeldic::WriteReportLine(kPrefix, "*** BIZARRE ***");
        return nullptr;
    }
    // Detaching empties the holder, so its destructor does not release the reference being
    // returned.
    return element.detach(); // the caller's reference, or null
}
