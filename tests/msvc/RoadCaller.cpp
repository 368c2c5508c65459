// A caller built for Microsoft's ABI from the library's own header, with no C runtime:
// "road-caller FILE PACKAGE ELEMENT" gets the package, loading FILE when needed, then the element,
// and prints what it found as zeldic-lookup does, so that one table of expected lines serves both.
#include "Kernel32.h"
#include "WYMString.h"
#include "ZelDicMacroServices.h"

namespace
{
// The string is laid out on the caller's stack from the header: each compiler must make it alike.
static_assert(sizeof(WYMString) == 24 && alignof(WYMString) == 4, "WYMString as the platform lays it out");

constexpr unsigned kArgumentCount = 4;
constexpr unsigned kArgumentCapacity = 256;

void Write(const char* text)
{
    unsigned long length = 0;
    while (text[length])
        ++length;
    unsigned long written = 0;
    WriteFile(GetStdHandle(kStandardOutput), text, length, &written, nullptr);
}

void WriteOutcome(const char* kind, const char* name, const void* found)
{
    Write(kind);
    Write(" \"");
    Write(name);
    Write("\": ");
    Write(found ? "found\n" : "not found\n");
}

// The words of the command line, each blank-separated or in double quotes, the program's first.
unsigned SplitCommandLine(char (&arguments)[kArgumentCount][kArgumentCapacity])
{
    const char* line = GetCommandLineA();
    unsigned count = 0;
    while (*line && count < kArgumentCount)
    {
        while (*line == ' ' || *line == '\t')
            ++line;
        if (!*line)
            break;
        unsigned length = 0;
        bool quoted = false;
        for (; *line && (quoted || (*line != ' ' && *line != '\t')); ++line)
        {
            if (*line == '"')
                quoted = !quoted;
            else if (length + 1 < kArgumentCapacity)
                arguments[count][length++] = *line;
        }
        arguments[count++][length] = '\0';
    }
    return count;
}
} // namespace

extern "C" [[noreturn]] void Start()
{
    static char arguments[kArgumentCount][kArgumentCapacity];
    if (SplitCommandLine(arguments) != kArgumentCount)
    {
        Write("usage: road-caller FILE PACKAGE ELEMENT\n");
        ExitProcess(2);
    }
    QTXIDicPackage* package = ZelDicMacroServices::GetPackage(arguments[2], arguments[1]);
    WriteOutcome("package", arguments[2], package);
    if (!package)
        ExitProcess(1);
    QTXIDicElement* element = ZelDicMacroServices::GetElement(package, arguments[3]);
    WriteOutcome("element", arguments[3], element);
    if (element)
        element->Release();
    package->Release();
    ExitProcess(element ? 0 : 1);
}
