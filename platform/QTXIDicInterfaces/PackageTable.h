// What a parsed file hands to the dictionary: its packages by name.
#pragma once

#include "Package.h"
#include "names/NameHash.h"

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace qtxidic_stand_in
{
// A package's name with its hash under the process's key, taken once as the file is parsed:
// publishing places the package by the same hash, and hashing is a load's largest cost per
// package.
struct HashedName
{
    // Implicit, as the name it stands for: a table is searched by a name as by its key.
    template <class Text, std::enable_if_t<std::is_convertible_v<const Text&, std::string_view>, int> = 0>
    HashedName(const Text& text) : name(text), hash(HashName(name))
    {
    }

    bool operator==(const HashedName& other) const { return hash == other.hash && name == other.name; }

    std::string_view name;
    std::size_t hash;
};

struct HashedNameHasher
{
    std::size_t operator()(const HashedName& key) const noexcept { return key.hash; }
};

// Each key views its package's own name, so it lives exactly as long as the package it belongs
// to. The dictionary's node type, so that publishing moves nodes and allocates nothing. Keyed
// like the dictionary's tables, since a file's names are a stranger's.
using PackageTable = std::unordered_map<HashedName, PackageRef, HashedNameHasher>;
} // namespace qtxidic_stand_in
