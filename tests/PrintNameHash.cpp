// Prints the hash the dictionary's tables give one name in this process.
#include "names/NameHash.h"

#include <cstdio>

using namespace qtxidic_stand_in;

int main()
{
    std::printf("%llx\n", static_cast<unsigned long long>(HashName("Mechanical")));
    return 0;
}
