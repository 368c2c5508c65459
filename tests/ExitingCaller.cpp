// A caller that ends its process the moment the library has reported, flushing nothing
// itself: the report lines must already be on standard output.
#include "ZelDicMacroServices.h"

#include <cstdlib>

int main()
{
    // Neither call needs a package file: the first finds nothing to load, the second has no package.
    ZelDicMacroServices::GetPackage("Mechanical", nullptr);
    ZelDicMacroServices::GetElement(nullptr, "Mass");
    std::_Exit(0);
}
