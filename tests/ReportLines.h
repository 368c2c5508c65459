// What the library writes on standard output, as the tests expect it byte for byte.
#pragma once

#include <initializer_list>
#include <string>

inline constexpr char kGetPackagePrefix[] = "ZelDicMacroServices::GetPackage- ";
inline constexpr char kGetElementPrefix[] = "ZelDicMacroServices::GetElement- ";

inline std::string ReportLines(const char* prefix, std::initializer_list<const char*> messages)
{
    std::string lines;
    for (const char* message : messages)
        lines += std::string(prefix) + message + "\n";
    return lines;
}
