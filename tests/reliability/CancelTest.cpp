// A thread cancelled inside a request ends as cancelled: the process goes on, nothing stays
// locked or half loaded, and the callers that waited on its load get a result.
#include "BlockedIn.h"
#include "StalledStandardError.h"
#include "StandInDictionary.h"
#include "TempFile.h"
#include "ZelDicMacroServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <utility>

#include <pthread.h>

namespace
{
const std::string kData = ZELDIC_TEST_DATA;

// A request in a thread of its own, which the test may cancel.
class RequestThread
{
public:
    explicit RequestThread(std::function<void()> request) : mRequest(std::move(request))
    {
        EXPECT_EQ(pthread_create(&mThread, nullptr, &Run, this), 0);
    }
    ~RequestThread()
    {
        if (!mJoined)
            Join();
    }

    RequestThread(const RequestThread&) = delete;
    RequestThread& operator=(const RequestThread&) = delete;

    void Cancel() const { EXPECT_EQ(pthread_cancel(mThread), 0); }

    // Waits until the thread is blocked in a call that `is` accepts, where it is to be cancelled.
    template <class Call>
    testing::AssertionResult WaitUntilIn(const char* what, Call is) const
    {
        return WaitUntilBlockedIn(mId.get(), what, is);
    }

    // Whether the thread ended as cancelled.
    bool Join()
    {
        void* result = nullptr;
        EXPECT_EQ(pthread_join(mThread, &result), 0);
        mJoined = true;
        return result == PTHREAD_CANCELED;
    }

private:
    static void* Run(void* self)
    {
        auto* const thread = static_cast<RequestThread*>(self);
        thread->mStarted.set_value(gettid());
        thread->mRequest();
        return nullptr;
    }

    std::function<void()> mRequest;
    std::promise<pid_t> mStarted;
    std::shared_future<pid_t> mId = mStarted.get_future().share();
    pthread_t mThread{};
    bool mJoined = false;
};

void ReleaseIfAny(IUnknown* object)
{
    if (object)
        object->Release();
}

struct PendingCase
{
    const char* name;
    std::function<void(const std::string& fileName)> request;
};

void PrintTo(const PendingCase& row, std::ostream* out)
{
    *out << row.name;
}

class PendingCancelTest : public testing::TestWithParam<PendingCase>
{
};

// A cancellation pending as the request begins acts at its first cancellation point, wherever
// that is: opening the file, or writing a report line.
TEST_P(PendingCancelTest, EndsTheRequestAsCancelledAndLeavesTheDictionaryFree)
{
    const TempFile file("file", "package Pending " + std::string(GetParam().name) + "\nelement Pending\n");
    RequestThread cancelled([&] {
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
        pthread_cancel(pthread_self());
        pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
        GetParam().request(file.Path());
    });
    EXPECT_TRUE(cancelled.Join());
    EXPECT_EQ(LoadFile(file.Path()), S_OK);
    EXPECT_TRUE(HasElement("Pending " + std::string(GetParam().name), "Pending"));
}

INSTANTIATE_TEST_SUITE_P(
    Request, PendingCancelTest,
    testing::Values(
        PendingCase{"Load", [](const std::string& fileName) { LoadFile(fileName); }},
        PendingCase{"GetPackage",
                    [](const std::string& fileName) {
                        ReleaseIfAny(ZelDicMacroServices::GetPackage("Pending GetPackage", fileName.c_str()));
                    }},
        PendingCase{
            "GetPackageReporting",
            [](const std::string& fileName) { ReleaseIfAny(ZelDicMacroServices::GetPackage("", fileName.c_str())); }},
        PendingCase{"GetElementReporting",
                    [](const std::string&) { ReleaseIfAny(ZelDicMacroServices::GetElement(nullptr, "Pending")); }}),
    [](const testing::TestParamInfo<PendingCase>& info) { return std::string(info.param.name); });

// The thread that reads a file is cancelled while its diagnostic waits, and so is a caller
// that waits for that load; another caller that waits gets a result, and the file is read
// afresh later, since no load of it ended.
TEST(StandInCancelTest, ALoadCancelledMidwayEndsForItsWaitersAndIsReadAfresh)
{
    ASSERT_EQ(LoadFile(kData + "mechanical.pkg"), S_OK);
    const TempFile clashing("clashing", "package Mechanical\n");
    const std::string diagnostic =
        clashing.Path() + ":1: package \"Mechanical\" is already defined by " + kData + "mechanical.pkg\n";

    StalledStandardError stalled;
    RequestThread loader([&] { LoadFile(clashing.Path()); });
    EXPECT_TRUE(loader.WaitUntilIn("the diagnostic's write", WriteTo(STDERR_FILENO)));
    RequestThread cancelledWaiter([&] { LoadFile(clashing.Path()); });
    std::atomic<HRESULT> waited{S_OK};
    RequestThread waiter([&] { waited = LoadFile(clashing.Path()); });
    EXPECT_TRUE(cancelledWaiter.WaitUntilIn("the wait for the load", ConditionWait));
    EXPECT_TRUE(waiter.WaitUntilIn("the wait for the load", ConditionWait));

    cancelledWaiter.Cancel();
    EXPECT_TRUE(cancelledWaiter.Join()) << "the waiter";
    loader.Cancel();
    EXPECT_TRUE(loader.Join()) << "the loader, at its diagnostic";
    EXPECT_FALSE(waiter.Join());
    EXPECT_LT(waited.load(), 0);
    stalled.Drain();

    testing::internal::CaptureStderr();
    EXPECT_LT(LoadFile(clashing.Path()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), diagnostic);
}
} // namespace
