// Packages of every size around the points where a package's table of elements grows: each
// element is found, as itself, and no other name is.
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Every size up to where the table has grown twice, then the sizes around each later point
// where a table that doubles, or fills to three quarters, grows.
std::vector<int> Sizes()
{
    std::vector<int> sizes;
    for (int size = 0; size <= 18; ++size)
        sizes.push_back(size);
    for (const int point : {24, 32, 48, 64, 96, 128})
        for (int size = point - 1; size <= point + 2; ++size)
            sizes.push_back(size);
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

        std::set<QTXIDicElement*> found;
        for (int i = 0; i < size; ++i)
        {
            ComPtr<QTXIDicElement> element;
            EXPECT_EQ(package->FindElement(WYMString(ElementName(i).c_str()), element.put()), S_OK) << ElementName(i);
            ComPtr<QTXIDicElement> again;
            EXPECT_EQ(package->FindElement(WYMString(ElementName(i).c_str()), again.put()), S_OK) << ElementName(i);
            EXPECT_EQ(element.get(), again.get()) << ElementName(i);
            found.insert(element.get());
        }
        found.erase(nullptr);
        EXPECT_EQ(found.size(), static_cast<std::size_t>(size)) << "one element per name";

        for (const std::string& other : {ElementName(size), ElementName(size + 1), ElementName(-1), std::string("E0"),
                                         std::string("e0 "), std::string("e"), std::string("")})
        {
            ComPtr<QTXIDicElement> element;
            EXPECT_LT(package->FindElement(WYMString(other.c_str()), element.put()), 0) << '"' << other << '"';
            EXPECT_EQ(element.get(), nullptr) << '"' << other << '"';
        }
    }
}
} // namespace
