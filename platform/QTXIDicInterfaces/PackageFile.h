// Package files: reading and parsing, before anything reaches the dictionary.
#pragma once

#include "NameHash.h"
#include "Package.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

// Packages by name. Each key views its package's own name, so it lives exactly as long as
// the package it belongs to. The dictionary's node type, so that publishing moves nodes and
// allocates nothing. Keyed like the dictionary's tables, since a file's names are a stranger's.
using PackageTable = std::unordered_map<std::string_view, PackageRef, NameHasher>;

struct PackageFileError
{
    LineNumber line = 0; // 0 when the fault is not on a line
    std::string what;
};

// Parses a package file as its bytes arrive, in blocks of any size. A fault is found in the
// block that holds it, so that a file that is no package file need not be read on.
class PackageFileParser
{
public:
    explicit PackageFileParser(std::string_view fileName) : mFileName(std::make_shared<const std::string>(fileName)) {}

    // False with error set at the first broken rule; nothing more may be fed then. May throw
    // std::bad_alloc.
    bool Feed(std::string_view block, PackageFileError& error);
    // After the last block: the packages of the whole file, replacing what packages held;
    // false with error set when the last line breaks a rule, and then packages holds nothing.
    bool Finish(PackageTable& packages, PackageFileError& error);

private:
    bool Keep(std::string_view lineStart, PackageFileError& error);
    bool ParseLine(std::string_view line, PackageFileError& error);

    std::shared_ptr<const std::string> mFileName; // one copy for all packages of the file
    std::string mPartial;                         // the start of a line that goes on in a later block
    LineNumber mLineNumber = 0;                   // of the last line parsed
    PackageTable mParsed;
    Package* mCurrent = nullptr;
};

// Parses content, a whole file, as one block.
bool ParsePackageFile(std::string_view content, std::string_view fileName, PackageTable& packages,
                      PackageFileError& error);

// Name for a diagnostic: quoted, control bytes escaped, long names cut short.
std::string Quoted(std::string_view name);

// File name for a diagnostic: control bytes escaped, nothing cut.
std::string ShownFileName(std::string_view fileName);

// One line on standard error: "file:line: what", or "file: what" when there is no line.
// Never throws, not even when memory has run out.
void WriteDiagnostic(std::string_view fileName, const PackageFileError& error) noexcept;
void WriteDiagnostic(std::string_view fileName, LineNumber line, std::string_view what) noexcept;
