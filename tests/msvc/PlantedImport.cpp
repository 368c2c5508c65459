// A module that imports a WYMString member under GCC's name, as the library once did: the check of
// the platform's names must refuse it.
#include "WYMString.h"

extern "C" __declspec(dllexport) int PlantedLength(const char* iText)
{
    const WYMString text(iText);
    return text.GetLengthInChar();
}
