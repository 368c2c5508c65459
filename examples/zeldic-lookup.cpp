// zeldic-lookup: looks up a package and its elements through ZELDicMacro.
#include "ZelDicMacroServices.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kUsage = 2;

const char kUsageText[] =
    "usage: zeldic-lookup FILE PACKAGE [ELEMENT...]\n"
    "       zeldic-lookup            (the typical road on the bundled sample file)\n"
    "Looks PACKAGE up in the dictionary, loading FILE when it is not there yet,\n"
    "then each ELEMENT in that package. Exit status: 0 when everything was found,\n"
    "1 when something was not, 2 on wrong usage.\n";

// Releases what it holds; every reference the library hands out is released once.
template <class T>
struct Held
{
    T* object;
    ~Held()
    {
        if (object)
            object->Release();
    }
};

const char* Outcome(const void* found)
{
    return found ? "found" : "not found";
}

// Looks up the package and then each element; true when all were found.
bool Lookup(const char* file, const char* packageName, const char* const* elements, int elementCount)
{
    const Held<QTXIDicPackage> package{ZelDicMacroServices::GetPackage(packageName, file)};
    std::printf("package \"%s\": %s\n", packageName, Outcome(package.object));
    if (!package.object)
        return false;
    bool all = true;
    for (int i = 0; i < elementCount; ++i)
    {
        const Held<QTXIDicElement> element{ZelDicMacroServices::GetElement(package.object, elements[i])};
        std::printf("element \"%s\": %s\n", elements[i], Outcome(element.object));
        all = all && element.object;
    }
    return all;
}

// The sample sits beside the program.
std::string SampleFile(const char* program)
{
    const std::string path(program);
    const std::size_t slash = path.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "sample.pkg";
}

int ShowRoad(const char* program)
{
    const std::string sample = SampleFile(program);
    std::printf("The typical road on %s:\n", sample.c_str());
    const char* const elements[] = {"Length", "Mass", "Moment of inertia", "Torque"};
    Lookup(sample.c_str(), "Mechanical", elements, 4);

    std::printf("Again, with no file name, so nothing can be loaded:\n");
    const bool loaded = Lookup(nullptr, "Mechanical", nullptr, 0);
    std::printf("%s\n", loaded ? "The second request found the package loaded by the first." : "Unexpected miss.");
    return loaded ? kFound : kNotFound;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsageText, stdout);
        return kFound;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    {
        std::printf("zeldic-lookup %s\n", ZELDICMACRO_VERSION);
        return kFound;
    }
    if (argc == 1)
        return ShowRoad(argv[0]);
    if (argc < 3)
    {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    return Lookup(argv[1], argv[2], argv + 3, argc - 3) ? kFound : kNotFound;
}
