// GetPackage hits and GetElement hits on one name each, for callgrind to count: the file is
// loaded first, outside the counted functions, and each count divided by the hits is a hit's
// instructions.
#include "ZelDicMacroServices.h"

#include <cstdio>
#include <cstdlib>

namespace
{
const char* const kPackage = "Mechanical";
const char* const kElement = "Mass";

[[gnu::noinline]] QTXIDicPackage* Hit(const char* fileName)
{
    return ZelDicMacroServices::GetPackage(kPackage, fileName);
}

[[gnu::noinline]] void CountedHits(const char* fileName, int count)
{
    for (int hit = 0; hit < count; ++hit)
        Hit(fileName)->Release();
}

[[gnu::noinline]] void CountedElementHits(const QTXIDicPackage* package, int count)
{
    for (int hit = 0; hit < count; ++hit)
        ZelDicMacroServices::GetElement(package, kElement)->Release();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s PACKAGE-FILE HITS\n", argv[0]);
        return 2;
    }
    QTXIDicPackage* const loaded = Hit(argv[1]);
    QTXIDicElement* const element = loaded ? ZelDicMacroServices::GetElement(loaded, kElement) : nullptr;
    if (!element)
        return 1;
    element->Release();
    const int hits = std::atoi(argv[2]);
    CountedHits(argv[1], hits);
    CountedElementHits(loaded, hits);
    loaded->Release();
    return 0;
}
