// GetPackage hits on one name, for callgrind to count: the file is loaded first, outside the
// counted function, and the count divided by the hits is each hit's instructions.
#include "ZelDicMacroServices.h"

#include <cstdio>
#include <cstdlib>

namespace
{
const char* const kPackage = "Mechanical";

[[gnu::noinline]] QTXIDicPackage* Hit(const char* fileName)
{
    return ZelDicMacroServices::GetPackage(kPackage, fileName);
}

[[gnu::noinline]] void CountedHits(const char* fileName, int count)
{
    for (int hit = 0; hit < count; ++hit)
        Hit(fileName)->Release();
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
    if (!loaded)
        return 1;
    loaded->Release();
    CountedHits(argv[1], std::atoi(argv[2]));
    return 0;
}
