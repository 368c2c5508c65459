// A caller that ends its process the moment the library has reported, flushing nothing
// itself: the report lines must already be on standard output.
#include "ZelDicMacroServices.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

int main()
{
    // Neither call needs a package file: the first finds nothing to load, the second has no package.
    ZelDicMacroServices::GetPackage("Mechanical", nullptr);
    ZelDicMacroServices::GetElement(nullptr, "Mass");
#ifdef _WIN32
    // Not even the runtime's DLL is told: it would flush its streams on the way out.
    TerminateProcess(GetCurrentProcess(), 0);
#else
    std::_Exit(0);
#endif
}
