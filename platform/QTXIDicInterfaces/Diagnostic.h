// What a load reports on standard error, and how names are shown in it.
#pragma once

#include "LineNumber.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace qtxidic_stand_in
{
struct PackageFileError
{
    LineNumber line = 0; // 0 when the fault is not on a line
    std::string what;
};

// Sets error and returns false, for the first fault found.
inline bool Fail(PackageFileError& error, LineNumber line, std::string what)
{
    error.line = line;
    error.what = std::move(what);
    return false;
}

// The bytes of a name that a diagnostic shows; a longer one is cut short.
inline constexpr std::size_t kShownNameBytes = 64;

// Name for a diagnostic: quoted, control bytes escaped, long names cut short.
std::string Quoted(std::string_view name);

// File name for a diagnostic: control bytes escaped, cut short only beyond any path a user types.
std::string ShownFileName(std::string_view fileName);

// One line on standard error: "file:line: what", or "file: what" when there is no line.
// Throws nothing, not even when memory has run out; only a thread's cancellation, acted on at
// the write, unwinds through it.
void WriteDiagnostic(std::string_view fileName, const PackageFileError& error);
void WriteDiagnostic(std::string_view fileName, LineNumber line, std::string_view what);
} // namespace qtxidic_stand_in
