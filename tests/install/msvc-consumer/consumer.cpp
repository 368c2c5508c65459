// Gets a package and one of its elements from the package file ZELDIC_PACKAGE_FILE; the exit
// status says what was found: 0 both, 1 no package, 2 no element.
#include <ZelDicMacroServices.h>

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
    return found ? 0 : 2;
}
