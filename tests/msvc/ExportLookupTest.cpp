// A host that loads the DLL and looks each operation up by its exported name, as one built by
// Microsoft's compiler names it: the loader finds every name, and each name leads to the
// function that MinGW callers reach through the import library.
#include "ReportLines.h"
#include "ZelDicMacroServices.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace
{
constexpr char kGetElementName[] = "?GetElement@ZelDicMacroServices@@SAPAVQTXIDicElement@@PBVQTXIDicPackage@@PBD@Z";
constexpr char kGetPackageName[] = "?GetPackage@ZelDicMacroServices@@SAPAVQTXIDicPackage@@PBD0@Z";
constexpr char kIdentificationName[] = "HALVERN_KIP2_INTERNAL_ZELDicMacro";

class ExportLookupTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(mModule, nullptr) << "ZELDicMacro.dll did not load"; }
    void TearDown() override { FreeLibrary(mModule); }

    template <class Function>
    Function* Lookup(const char* name) const
    {
        // The address is a function's; only its type is lost on the way.
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(mModule, name)));
    }

    HMODULE mModule = LoadLibraryA("ZELDicMacro.dll");
};

TEST_F(ExportLookupTest, EachNameLeadsToTheFunctionTheImportLibraryReaches)
{
    EXPECT_EQ(Lookup<decltype(ZelDicMacroServices::GetElement)>(kGetElementName), &ZelDicMacroServices::GetElement);
    EXPECT_EQ(Lookup<decltype(ZelDicMacroServices::GetPackage)>(kGetPackageName), &ZelDicMacroServices::GetPackage);
    EXPECT_EQ(Lookup<decltype(HALVERN_KIP2_INTERNAL_ZELDicMacro)>(kIdentificationName),
              &HALVERN_KIP2_INTERNAL_ZELDicMacro);
}

TEST_F(ExportLookupTest, GccNamesAreNotExported)
{
    for (const char* name :
         {"_ZN19ZelDicMacroServices10GetElementEPK14QTXIDicPackagePKc", "_ZN19ZelDicMacroServices10GetPackageEPKcS1_"})
        EXPECT_EQ(Lookup<void()>(name), nullptr) << name;
}

TEST_F(ExportLookupTest, IdentificationAnswersThroughTheLookedUpAddress)
{
    const auto identification = Lookup<int()>(kIdentificationName);
    ASSERT_NE(identification, nullptr);
    EXPECT_EQ(identification(), 1);
}

TEST_F(ExportLookupTest, OperationsReportThroughTheLookedUpAddresses)
{
    const auto getElement = Lookup<decltype(ZelDicMacroServices::GetElement)>(kGetElementName);
    const auto getPackage = Lookup<decltype(ZelDicMacroServices::GetPackage)>(kGetPackageName);
    ASSERT_NE(getElement, nullptr);
    ASSERT_NE(getPackage, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(getElement(nullptr, "Mass"), nullptr);
    EXPECT_EQ(getPackage(nullptr, nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              ReportLines(kGetElementPrefix, {"*** ERROR *** Input argument (Package) is NULL !"}) +
                  ReportLines(kGetPackagePrefix, {"*** ERROR *** Invalid Package Name !"}));
}
} // namespace
