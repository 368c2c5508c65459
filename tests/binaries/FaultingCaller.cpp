// A caller that hands GetElement a package pointer that points nowhere: the fault happens inside
// the library, where a debugger must name the source line from the PDB.
#include "ZelDicMacroServices.h"

#include <cstdint>

int main()
{
    const std::uintptr_t nowhere = 64;
    const auto* package = reinterpret_cast<const QTXIDicPackage*>(nowhere);
    return ZelDicMacroServices::GetElement(package, "Mass") ? 0 : 1;
}
