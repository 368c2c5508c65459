// What a parsed file hands to the dictionary: its packages by name.
#pragma once

#include "NameHash.h"
#include "Package.h"

#include <string_view>
#include <unordered_map>

namespace qtxidic_stand_in
{
// Each key views its package's own name, so it lives exactly as long as the package it belongs
// to. The dictionary's node type, so that publishing moves nodes and allocates nothing. Keyed
// like the dictionary's tables, since a file's names are a stranger's.
using PackageTable = std::unordered_map<std::string_view, PackageRef, NameHasher>;
} // namespace qtxidic_stand_in
