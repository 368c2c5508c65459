// Gets a package and one of its elements from the package file named on the command line.
#include <ZelDicMacroServices.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2 || HALVERN_KIP2_INTERNAL_ZELDicMacro() != 1)
        return 2;
    QTXIDicPackage* package = ZelDicMacroServices::GetPackage("Mechanical", argv[1]);
    if (!package)
        return 1;
    QTXIDicElement* element = ZelDicMacroServices::GetElement(package, "Mass");
    const bool found = element != nullptr;
    if (found)
    {
        std::printf("package \"Mechanical\" holds element \"Mass\"\n");
        element->Release();
    }
    package->Release();
    return found ? 0 : 1;
}
