// Packages of every size around the points where a package's table of elements grows, and one
// large enough for it to have grown many times over: each element is found, as itself, and no
// other name is.
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Every size up to where the table has grown twice, then the sizes around each later point
// where a table that doubles, or fills to three quarters, grows, then a size far past them.
std::vector<int> Sizes()
{
    std::vector<int> sizes;
    for (int size = 0; size <= 18; ++size)
        sizes.push_back(size);
    for (const int point : {24, 32, 48, 64, 96, 128})
        for (int size = point - 1; size <= point + 2; ++size)
            sizes.push_back(size);
    sizes.push_back(20000);
    return sizes;
}

std::string PackageOfSize(int size)
{
    return "Size " + std::to_string(size);
}

std::string ElementName(int index)
{
    return "e" + std::to_string(index);
}

TEST(PackageSizeTest, FindsEachElementAsItselfAndNoOtherName)
{
    std::string content;
    for (const int size : Sizes())
    {
        content += "package " + PackageOfSize(size) + "\n";
        for (int i = 0; i < size; ++i)
            content += "element " + ElementName(i) + "\n";
    }
    const TempFile file("sizes", content);
    ASSERT_EQ(LoadFile(file.Path()), S_OK);

    ComPtr<QTXIDicMgr> manager;
    ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    for (const int size : Sizes())
    {
        SCOPED_TRACE(PackageOfSize(size));
        ComPtr<QTXIDicPackage> package;
        ASSERT_EQ(manager->FindPackage(WYMString(PackageOfSize(size).c_str()), package.put()), S_OK);

        // Counted, so that a broken large table reports once rather than once an element.
        std::set<QTXIDicElement*> found;
        int missing = 0;
        int unstable = 0;
        std::string firstMissing;
        for (int i = 0; i < size; ++i)
        {
            ComPtr<QTXIDicElement> element;
            ComPtr<QTXIDicElement> again;
            const bool hit = package->FindElement(WYMString(ElementName(i).c_str()), element.put()) == S_OK &&
                             package->FindElement(WYMString(ElementName(i).c_str()), again.put()) == S_OK && element;
            if (!hit && missing++ == 0)
                firstMissing = ElementName(i);
            unstable += element.get() == again.get() ? 0 : 1;
            found.insert(element.get());
        }
        EXPECT_EQ(missing, 0) << "the first: " << firstMissing;
        EXPECT_EQ(unstable, 0) << "names found as another element the second time";
        found.erase(nullptr);
        EXPECT_EQ(found.size(), static_cast<std::size_t>(size)) << "one element per name";

        for (const std::string& other : {ElementName(size), ElementName(size + 1), ElementName(-1), std::string("E0"),
                                         std::string("e0 "), std::string("e00"), std::string("e"), std::string("")})
        {
            ComPtr<QTXIDicElement> element;
            EXPECT_LT(package->FindElement(WYMString(other.c_str()), element.put()), 0) << '"' << other << '"';
            EXPECT_EQ(element.get(), nullptr) << '"' << other << '"';
        }
    }
}
} // namespace
