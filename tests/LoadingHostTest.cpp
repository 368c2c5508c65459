// A host that loads the library by name, uses it and unloads it, as hosts of macros do for each
// run of a macro: the objects it was handed and the dictionary outlive each unload, and the
// library loads and unloads any number of times.
#include "ComPtr.h"
#include "LoadedLibrary.h"
#include "WYMString.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace
{
const std::string kFile = std::string(ZELDIC_TEST_DATA) + "mechanical.pkg";

// Member functions of the base library, called through their exported names. On 32-bit
// Windows they take the object in a register (thiscall); GCC applies the attribute to a pointer
// to a free function too, and only warns that it is unusual there.
#ifdef _WIN32
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
using Construct = void(__thiscall*)(void* self, const char* text);
using Destroy = void(__thiscall*)(void* self);
#pragma GCC diagnostic pop
#else
using Construct = void (*)(void* self, const char* text);
using Destroy = void (*)(void* self);
#endif

// A name string made and destroyed by the base library's own code, for the component's
// methods; the host holds the base library while it lives.
class LoadedName
{
public:
    explicit LoadedName(const char* text)
    {
        const auto construct = mBase.Find<void()>("_ZN9WYMStringC1EPKc");
        const auto destroy = mBase.Find<void()>("_ZN9WYMStringD1Ev");
        if (!construct || !destroy)
            return;
        reinterpret_cast<Construct>(construct)(mStorage, text);
        mDestroy = reinterpret_cast<Destroy>(destroy);
    }
    ~LoadedName()
    {
        if (mDestroy)
            mDestroy(mStorage);
    }

    LoadedName(const LoadedName&) = delete;
    LoadedName& operator=(const LoadedName&) = delete;

    bool IsMade() const { return mDestroy != nullptr; }
    const WYMString& Get() const { return *std::launder(reinterpret_cast<const WYMString*>(mStorage)); }

private:
    LoadedModule mBase{kBaseLibraryFile};
    Destroy mDestroy = nullptr;
    alignas(WYMString) unsigned char mStorage[sizeof(WYMString)] = {};
};

// The references an object holds, counted while the caller holds one of its own.
ULONG References(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

class LoadingHostTest : public testing::Test
{
protected:
    // Each test unloads what it loaded, so in any order nothing else holds the library.
    void SetUp() override { ASSERT_FALSE(LoadedModule::IsInProcess(kLibraryFile)) << "linked or left loaded"; }
};

TEST_F(LoadingHostTest, HeldObjectsWorkAfterTheLibraryIsUnloaded)
{
    ComPtr<QTXIDicPackage> package;
    ComPtr<QTXIDicElement> element;
    {
        LoadedLibrary library;
        ASSERT_TRUE(library.getPackage && library.getElement) << kLibraryFile << " or its operations not found";
        package.attach(library.getPackage("Mechanical", kFile.c_str()));
        ASSERT_TRUE(package);
        element.attach(library.getElement(package.get(), "Mass"));
        ASSERT_TRUE(element);
    }
    ASSERT_FALSE(LoadedModule::IsInProcess(kLibraryFile)) << "the library must really have been unloaded";
    EXPECT_TRUE(LoadedModule::IsInProcess(kComponentFile)) << "the code of the objects held";

    const LoadedName name("Length");
    ASSERT_TRUE(name.IsMade());
    ComPtr<QTXIDicElement> found;
    EXPECT_EQ(package->FindElement(name.Get(), found.put()), S_OK);
    EXPECT_TRUE(found);
    found.reset();
    EXPECT_EQ(References(element.get()), 2u) << "the host's and the package's own";
    element.reset();
    EXPECT_EQ(package.detach()->Release(), 1u) << "only the dictionary's reference is left";
}

TEST_F(LoadingHostTest, DictionaryIsKeptForTheNextLoad)
{
    {
        LoadedLibrary library;
        ASSERT_TRUE(library.getPackage);
        ComPtr<QTXIDicPackage> package;
        package.attach(library.getPackage("Thermal", kFile.c_str()));
        ASSERT_TRUE(package);
    }
    ASSERT_FALSE(LoadedModule::IsInProcess(kLibraryFile));

    LoadedLibrary library;
    ASSERT_TRUE(library.getPackage);
    testing::internal::CaptureStdout();
    ComPtr<QTXIDicPackage> package;
    // No file this time: only a dictionary that kept the package finds it.
    package.attach(library.getPackage("Thermal", nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(package);
}

// Past the 1,088 thread-local storage indexes of a Windows process several times over, which a
// library that took one index per load and gave none back would run out of.
TEST_F(LoadingHostTest, LoadsAndUnloadsFiveThousandTimes)
{
    constexpr int kCycles = 5000;
    int cycle = 0;
    while (cycle < kCycles && LoadCycle(kFile))
        ++cycle;
    EXPECT_EQ(cycle, kCycles) << "the cycle that failed";
}
} // namespace
