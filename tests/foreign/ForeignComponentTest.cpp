// The library on a component written in C against COM's binary layout: every call has to land
// in the slot its interface declares, with the calling convention COM prescribes, or the
// component sees the wrong method or a stranger for an object.
#include "ForeignComponent.h"
#include "ComPtr.h"
#include "ReportLines.h"
#include "ZelDicMacroServices.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Drives the library's GetPackage and GetElement against the C component and compares the
// component's own log of calls, as one exact string, with the expected sequence. The component's
// state is static, so it is reset before each test; afterwards the references still held must come
// to zero. Each ComPtr is therefore local to a test body and has let go by the time TearDown
// counts.
class ForeignComponentTest : public testing::Test
{
protected:
    void SetUp() override { ForeignReset(); }
    void TearDown() override { EXPECT_EQ(ForeignOutstanding(), 0) << ForeignCalls(); }
};

TEST_F(ForeignComponentTest, TypicalRoadCallsEachMethodInItsSlot)
{
    testing::internal::CaptureStdout();
    ComPtr<QTXIDicPackage> package;
    package.attach(ZelDicMacroServices::GetPackage("Mechanical", "parts.pkg"));
    ComPtr<QTXIDicPackage> again;
    // With no file name the package is still found, because the component remembers the earlier
    // load even though the manager was released in between. attach takes over the returned
    // reference, so no AddRef shows in the log.
    again.attach(ZelDicMacroServices::GetPackage("Mechanical", nullptr));
    ComPtr<QTXIDicElement> element;
    element.attach(ZelDicMacroServices::GetElement(package.get(), "Mass"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Asserted only once the capture has ended, as a failed ASSERT leaves the test at once and
    // would leave stdout captured.
    ASSERT_TRUE(package);
    EXPECT_EQ(again.get(), package.get());
    EXPECT_TRUE(element);
    // The order of these resets is the order of the last three releases in the expected log.
    element.reset();
    again.reset();
    package.reset();
    // The package is looked for before its file is loaded and again after, and each GetPackage
    // call gets and releases its own manager.
    EXPECT_STREQ(ForeignCalls(), "GetQTXIDicMgr Init(1) FindPackage(Mechanical) LoadPackage(parts.pkg, 2) "
                                 "FindPackage(Mechanical) Release(manager) "
                                 "GetQTXIDicMgr Init(1) FindPackage(Mechanical) Release(manager) "
                                 "FindElement(Mass) Release(element) Release(package) Release(package) ");
}

TEST_F(ForeignComponentTest, FailuresComeBackAsNegativeResults)
{
    testing::internal::CaptureStdout();
    // The component answers an unknown file with E_FAIL, 0x80004005, negative as a signed HRESULT.
    // The library must then report it and skip the second FindPackage, yet still release the
    // manager.
    EXPECT_EQ(ZelDicMacroServices::GetPackage("Mechanical", "other.pkg"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              ReportLines(kGetPackagePrefix, {"*** ERROR *** QTXIDicMgr::LoadPackage failed !"}));
    EXPECT_STREQ(ForeignCalls(), "GetQTXIDicMgr Init(1) FindPackage(Mechanical) LoadPackage(other.pkg, 2) "
                                 "Release(manager) ");
}

TEST_F(ForeignComponentTest, MissesGiveNullSilently)
{
    testing::internal::CaptureStdout();
    // The load succeeds here and only the name is missing, so nothing is reported, and the next
    // call finds Mechanical without naming a file.
    EXPECT_EQ(ZelDicMacroServices::GetPackage("Electrical", "parts.pkg"), nullptr);
    ComPtr<QTXIDicPackage> package;
    package.attach(ZelDicMacroServices::GetPackage("Mechanical", nullptr));
    EXPECT_EQ(ZelDicMacroServices::GetElement(package.get(), "Torque"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    package.reset();
    EXPECT_STREQ(ForeignCalls(), "GetQTXIDicMgr Init(1) FindPackage(Electrical) LoadPackage(parts.pkg, 2) "
                                 "FindPackage(Electrical) Release(manager) "
                                 "GetQTXIDicMgr Init(1) FindPackage(Mechanical) Release(manager) "
                                 "FindElement(Torque) Release(package) ");
}

// The IUnknown part of each table, reached through the platform's own declaration.
TEST_F(ForeignComponentTest, UnknownMethodsSitFirstWithTheInterfaceIds)
{
    ComPtr<QTXIDicPackage> package;
    package.attach(ZelDicMacroServices::GetPackage("Mechanical", "parts.pkg"));
    ASSERT_TRUE(package);
    // The component returns its outstanding references plus one for itself: GetPackage left 1,
    // AddRef makes it 2, so 3 comes back, and Release then gives 2.
    EXPECT_EQ(package->AddRef(), 2u + 1u) << "the component's, the caller's and this one";
    EXPECT_EQ(package->Release(), 2u);
    void* object = nullptr;
    // A refused interface must null the pointer and count no reference, so it has no Release in
    // the log.
    EXPECT_EQ(package->QueryInterface(IID_QTXIDicElement, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(package->QueryInterface(IID_QTXIDicPackage, &object), S_OK);
    EXPECT_EQ(object, package.get());
    static_cast<IUnknown*>(object)->Release();
    ASSERT_EQ(package->QueryInterface(IID_IUnknown, &object), S_OK);
    static_cast<IUnknown*>(object)->Release();
    // Compared while the package is still held, so its final Release is not in the string.
    EXPECT_STREQ(ForeignCalls(), "GetQTXIDicMgr Init(1) FindPackage(Mechanical) LoadPackage(parts.pkg, 2) "
                                 "FindPackage(Mechanical) Release(manager) "
                                 "AddRef(package) Release(package) QueryInterface(package) QueryInterface(package) "
                                 "Release(package) QueryInterface(package) Release(package) ");
    package.reset();
}
} // namespace
