// Package files that the benchmarks generate and the dictionaries they load from them.
#pragma once

#include "ComPtr.h"
#include "QTXIDicPackage.h"

#include <cstddef>
#include <string>
#include <vector>

// Names of ten characters, all kept inline by a name string.
std::string PackageName(std::size_t index); // "Pkg0000042"
std::string ElementName(std::size_t index); // "Elt0000042"
// PackageName(0...count - 1) in an order of no pattern, the same in every run.
std::vector<std::string> ShuffledPackageNames(std::size_t count);

// "package <name>" followed by elementCount elements named ElementName(0...).
std::string ElementsFileContent(const std::string& packageName, std::size_t elementCount);

// Writes the file into a scratch directory that is the working directory from the first
// call on, so files go by short relative names, as a caller's would. The directory is
// removed when the process ends.
void WriteScratchFile(const std::string& fileName, const std::string& content);

// Loads the file through the stand-in's manager; false on failure.
bool LoadFile(const std::string& fileName);

// Makes the dictionary hold packages PackageName(0...count - 1), loading those it lacks
// from the file PackagesFileName(count), a name of at most 15 characters. Packages of
// other names are not counted.
bool GrowPackagesTo(std::size_t count);
std::string PackagesFileName(std::size_t count);

// A loaded package of elementCount elements named ElementName(0...), with one reference for
// the caller; null on failure.
ComPtr<QTXIDicPackage> PackageOfElements(std::size_t elementCount);
