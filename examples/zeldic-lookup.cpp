// zeldic-lookup: looks up a package and its elements through ZELDicMacro.
#include "ComPtr.h"
#include "Escaping.h"
#include "SampleFile.h"
#include "ZelDicMacroServices.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kUsage = 2;
constexpr int kUnwritten = 3;

const char kUsageText[] = "usage: zeldic-lookup [--] FILE PACKAGE [ELEMENT...]\n"
                          "       zeldic-lookup            (the typical road on the bundled sample file)\n"
                          "       zeldic-lookup --help | --version\n"
                          "Looks PACKAGE up in the dictionary, loading FILE when it is not there yet,\n"
                          "then each ELEMENT in that package. Exit status: 0 when everything was found,\n"
                          "1 when something was not, 2 on wrong usage, 3 when the output could not\n"
                          "be written.\n";

const char* Outcome(const void* found)
{
    return found ? "found" : "not found";
}

// A name in quotes, as the dictionary's diagnostics show it: no argument can move the cursor or
// rewrite the terminal's screen.
std::string ShownName(const char* name)
{
    return '"' + escaping::Text(name, "\"\\") + '"';
}

// Looks up the package and then each element; true when all were found.
bool Lookup(const char* file, const char* packageName, const char* const* elements, int elementCount)
{
    // Each reference the library hands out is the caller's, released once by its holder.
    ComPtr<QTXIDicPackage> package;
    package.attach(ZelDicMacroServices::GetPackage(packageName, file));
    std::printf("package %s: %s\n", ShownName(packageName).c_str(), Outcome(package.get()));
    if (!package)
        return false;
    bool all = true;
    for (int i = 0; i < elementCount; ++i)
    {
        ComPtr<QTXIDicElement> element;
        element.attach(ZelDicMacroServices::GetElement(package.get(), elements[i]));
        std::printf("element %s: %s\n", ShownName(elements[i]).c_str(), Outcome(element.get()));
        all = all && element;
    }
    return all;
}

int ShowRoad(const char* argv0)
{
    const std::string sample = SampleFile(argv0);
    std::printf("The typical road on %s:\n", escaping::Text(sample, "").c_str());
    const char* const elements[] = {"Length", "Mass", "Moment of inertia", "Torque"};
    Lookup(sample.c_str(), "Mechanical", elements, 4);

    std::printf("Again, with no file name, so nothing can be loaded:\n");
    const bool loaded = Lookup(nullptr, "Mechanical", nullptr, 0);
    std::printf("%s\n", loaded ? "The second request found the package loaded by the first." : "Unexpected miss.");
    return loaded ? kFound : kNotFound;
}

// Output that did not arrive is a failure of its own: whoever reads it would take a lost answer
// for "not found", or a lost help text for shown. The library's report lines go through stdout
// too, so its error flag tells of theirs as well.
int Finished(int status)
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && !std::ferror(stdout))
        return status;
    const int cause = errno;
    if (flushed || cause == 0)
        std::fputs("zeldic-lookup: cannot write standard output\n", stderr);
    else
        std::fprintf(stderr, "zeldic-lookup: cannot write standard output: %s\n", std::strerror(cause));
    return kUnwritten;
}

int Run(int argc, char** argv)
{
    if (argc == 1)
        return ShowRoad(argv[0]);

    // Options come first; "--" ends them, for a FILE whose name begins with '-'.
    const char* const option = argv[1];
    int first = 1;
    if (option[0] == '-' && option[1] != '\0')
    {
        const bool help = std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0;
        const bool version = std::strcmp(option, "--version") == 0;
        if ((help || version) && argc > 2)
        {
            std::fprintf(stderr, "zeldic-lookup: %s takes no arguments\n%s", option, kUsageText);
            return kUsage;
        }
        if (help)
        {
            std::fputs(kUsageText, stdout);
            return kFound;
        }
        if (version)
        {
            std::printf("zeldic-lookup (ZELDicMacro) %s\n", ZELDICMACRO_VERSION);
            return kFound;
        }
        if (std::strcmp(option, "--") != 0)
        {
            std::fprintf(stderr, "zeldic-lookup: unknown option %s\n%s", escaping::Text(option, "").c_str(),
                         kUsageText);
            return kUsage;
        }
        first = 2;
    }
    if (argc - first < 2)
    {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    return Lookup(argv[first], argv[first + 1], argv + first + 2, argc - first - 2) ? kFound : kNotFound;
}
} // namespace

int main(int argc, char** argv)
{
    return Finished(Run(argc, argv));
}
