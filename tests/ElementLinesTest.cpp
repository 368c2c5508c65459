// Elements loaded one after the other, as the heap would put them side by side: each starts a
// cache line of its own, so that threads on neighbouring elements never write one line.
#include "CacheLine.h"
#include "StandInDictionary.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace
{
constexpr std::uintptr_t kCacheLine = qtxidic_stand_in::kCacheLine;

TEST(ElementLinesTest, NeighbouringElementsStartLinesOfTheirOwn)
{
    // Short names kept inline and long ones on the heap, interleaved.
    std::string content = "package Element lines\n";
    constexpr int kElements = 40;
    for (int i = 0; i < kElements; ++i)
        content += "element " + std::string(i % 2 ? 20 : 1, 'x') + std::to_string(i) + "\n";
    const TempFile file("element-lines", content);
    ASSERT_EQ(LoadFile(file.Path()), S_OK);

    ComPtr<QTXIDicMgr> manager;
    ASSERT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    ComPtr<QTXIDicPackage> package;
    ASSERT_EQ(manager->FindPackage(WYMString("Element lines"), package.put()), S_OK);
    std::set<std::uintptr_t> lines;
    for (int i = 0; i < kElements; ++i)
    {
        const std::string name = std::string(i % 2 ? 20 : 1, 'x') + std::to_string(i);
        ComPtr<QTXIDicElement> element;
        ASSERT_EQ(package->FindElement(WYMString(name.c_str()), element.put()), S_OK) << name;
        const auto address = reinterpret_cast<std::uintptr_t>(element.get());
        EXPECT_EQ(address % kCacheLine, 0u) << name;
        lines.insert(address / kCacheLine);
    }
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(kElements));
}
} // namespace
