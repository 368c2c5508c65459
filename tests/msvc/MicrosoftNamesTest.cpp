// The stand-ins' exports under Microsoft's names, called as a caller built by Microsoft's compiler
// calls them: members __thiscall, with this in ECX, and a constructor that returns this.
#include "GetQTXIDicMgr.h"
#include "WYMString.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace
{
// The string is laid out on the caller's stack from the header: each compiler must make it alike.
static_assert(sizeof(WYMString) == 24 && alignof(WYMString) == 4, "WYMString as the platform lays it out");

// GCC takes __thiscall on a pointer to a free function as it does on a member, and warns that
// it is no member: here the pointer stands for a member that only a name leads to.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
using Constructor = void*(__attribute__((thiscall)) *)(void* self, const char* text);
using Destructor = void(__attribute__((thiscall)) *)(void* self);
using LengthInChar = int(__attribute__((thiscall)) *)(const void* self);
#pragma GCC diagnostic pop

class MicrosoftNamesTest : public testing::Test
{
protected:
    template <class Function>
    Function Lookup(HMODULE module, const char* name) const
    {
        // The address is a function's; only its type is lost on the way.
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }

    HMODULE mBase = GetModuleHandleA("VELLIB.dll");
    HMODULE mComponent = GetModuleHandleA("QTXIDicInterfaces.dll");
};

TEST_F(MicrosoftNamesTest, ConstructorReturnsThisAndMembersReadTheString)
{
    const auto construct = Lookup<Constructor>(mBase, "??0WYMString@@QAE@PBD@Z");
    const auto destroy = Lookup<Destructor>(mBase, "??1WYMString@@QAE@XZ");
    const auto lengthInChar = Lookup<LengthInChar>(mBase, "?GetLengthInChar@WYMString@@QBEHXZ");
    ASSERT_NE(construct, nullptr);
    ASSERT_NE(destroy, nullptr);
    ASSERT_NE(lengthInChar, nullptr);

    // Longer than the inline room, so that the destructor has memory to free.
    constexpr char kText[] = "a name longer than sixteen bytes";
    alignas(WYMString) unsigned char storage[sizeof(WYMString)];
    EXPECT_EQ(construct(storage, kText), storage);
    const auto& text = *reinterpret_cast<const WYMString*>(storage);
    EXPECT_STREQ(text.GetText(), kText);
    EXPECT_EQ(lengthInChar(storage), static_cast<int>(sizeof kText - 1));
    destroy(storage);
}

TEST_F(MicrosoftNamesTest, EntryPointLeadsToTheComponentsOwn)
{
    EXPECT_EQ(Lookup<decltype(&GetQTXIDicMgr)>(mComponent, "?GetQTXIDicMgr@@YAJPAPAVQTXIDicMgr@@@Z"), &GetQTXIDicMgr);
}
} // namespace
