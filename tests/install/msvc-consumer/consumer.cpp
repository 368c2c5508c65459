// Gets a package and one of its elements from the package file ZELDIC_PACKAGE_FILE, then the
// same package from the component directly, as a caller may that makes its own WYMString; the
// exit status says what went wrong: 0 nothing, 1 no package, 2 no element, 3 no such string, 4 no
// manager, 5 the component found no package.
#include <GetQTXIDicMgr.h>
#include <WYMString.h>
#include <ZelDicMacroServices.h>

namespace
{
int FindThroughTheComponent()
{
    const WYMString name("Mechanical");
    if (name.GetLengthInChar() != 10)
        return 3;
    QTXIDicMgr* manager = nullptr;
    if (FAILED(GetQTXIDicMgr(&manager)) || !manager)
        return 4;
    QTXIDicPackage* package = nullptr;
    const bool found = SUCCEEDED(manager->FindPackage(name, &package)) && package;
    if (package)
        package->Release();
    manager->Release();
    return found ? 0 : 5;
}
} // namespace

int main()
{
    QTXIDicPackage* package = ZelDicMacroServices::GetPackage("Mechanical", ZELDIC_PACKAGE_FILE);
    if (!package)
        return 1;
    QTXIDicElement* element = ZelDicMacroServices::GetElement(package, "Mass");
    const bool found = element != nullptr;
    if (found)
        element->Release();
    package->Release();
    return found ? FindThroughTheComponent() : 2;
}
