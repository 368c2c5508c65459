// Package files: reading and parsing, before anything reaches the dictionary.
#pragma once

#include "Package.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

// Packages by name. Each key views its package's own name, so it lives exactly as long as
// the package it belongs to. The dictionary's node type, so that publishing moves nodes and
// allocates nothing.
using PackageTable = std::unordered_map<std::string_view, PackageRef>;

struct PackageFileError
{
    std::size_t line = 0; // 0 when the fault is not on a line
    std::string what;
};

// Reads the whole file; false with error set when it cannot be opened or read, or when it is
// not a regular file (a device or a FIFO may block or never end). Never waits for a writer.
bool ReadPackageFile(const std::string& fileName, std::string& content, PackageFileError& error);

// Parses content into packages, replacing what they held; false with error set at the first
// broken rule, and then packages holds nothing. May throw std::bad_alloc.
bool ParsePackageFile(std::string_view content, std::string_view fileName, PackageTable& packages,
                      PackageFileError& error);

// Name for a diagnostic: quoted, control bytes escaped, long names cut short.
std::string Quoted(std::string_view name);

// File name for a diagnostic: control bytes escaped, nothing cut.
std::string ShownFileName(std::string_view fileName);

// One line on standard error: "file:line: what", or "file: what" when there is no line.
// Never throws, not even when memory has run out.
void WriteDiagnostic(std::string_view fileName, const PackageFileError& error) noexcept;
void WriteDiagnostic(std::string_view fileName, std::size_t line, std::string_view what) noexcept;
