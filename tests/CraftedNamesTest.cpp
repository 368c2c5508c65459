// Names chosen to collide under a hash of fixed seed: a file of them loads, and look-ups
// of them, present or missing, answer right.
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Names whose standard hash has its low 14 bits below 64: a table of that hash, with up to
// 16,384 slots or more, puts them all in one or a few runs of 64 slots.
std::vector<std::string> CollidingNames(const std::string& prefix, std::size_t count)
{
    std::vector<std::string> names;
    for (std::size_t number = 0; names.size() < count; ++number)
    {
        std::string name = prefix + std::to_string(number);
        if ((std::hash<std::string_view>()(name) & 0x3fff) < 64)
            names.push_back(std::move(name));
    }
    return names;
}

TEST(CraftedNamesTest, FileOfCollidingNamesLoadsAndMissingOnesAreNotFound)
{
    constexpr std::size_t kLoaded = 10000;
    constexpr std::size_t kMissing = 500;
    const std::vector<std::string> names = CollidingNames("Crafted.", kLoaded + kMissing);
    const std::string elementsPackage = "Crafted.Elements";
    std::string content;
    for (std::size_t index = 0; index < kLoaded; ++index)
        content += "package " + names[index] + "\n";
    content += "package " + elementsPackage + "\n";
    for (std::size_t index = 0; index < kLoaded; ++index)
        content += "element " + names[index] + "\n";
    const TempFile file("crafted", content);

    ASSERT_EQ(LoadFile(file.Path()), S_OK);
    for (std::size_t index = 0; index < names.size(); ++index)
    {
        const bool loaded = index < kLoaded;
        ASSERT_EQ(HasPackage(names[index]), loaded) << names[index];
        ASSERT_EQ(HasElement(elementsPackage, names[index]), loaded) << names[index];
    }
}
} // namespace
