// The dictionary manager.
#include "Manager.h"

#include "CallerLookup.h"
#include "Diagnostic.h"
#include "LinePool.h"
#include "LockSeam.h"
#include "PackageFileParser.h"
#include "ProcessExit.h"

#include <cxxabi.h>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#ifndef _WIN32
#include <pthread.h>
#endif

namespace qtxidic_stand_in
{
namespace
{
// Runs an action when the scope ends, however it ends: also when the thread is cancelled.
template <class Action>
class AtScopeEnd
{
public:
    explicit AtScopeEnd(Action action) : mAction(std::move(action)) {}
    ~AtScopeEnd() { mAction(); }

    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    Action mAction;
};

// A load at a Windows process's exit that meets what a thread the exit ended left fails at once
// rather than reading the file on its own: that thread may hold the heap's lock too, and a
// process whose exit enters a lock so left ends there and then, the exit's own work lost.
// Failing takes no memory but the diagnostic's; reading, in proportion to the file.
constexpr const char* kLockAbandonedAtExit =
    "not loaded: the process is exiting, and ended a thread that held the dictionary's lock";
constexpr const char* kLoadAbandonedAtExit =
    "not loaded: the process is exiting, and ended the thread that was loading the file";
} // namespace

std::atomic<Manager*> Manager::sMade{nullptr};

Manager& Manager::MakeInstance()
{
    std::unique_ptr<Manager, Delete> made(new Manager);
    Manager* published = nullptr;
    if (sMade.compare_exchange_strong(published, made.get(), std::memory_order_acq_rel, std::memory_order_acquire))
        return *made.release();
    return *published; // another thread's, published first; this one goes
}

#ifndef _WIN32
// A child has only the thread that forked it: every lock must be free there, and what it guards
// whole, as no other thread was inside it; the loads that other threads had begun would never
// end.
const bool Manager::sForksHandled = ::pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) == 0;

namespace
{
// The manager whose locks this thread's fork holds, if there is one.
thread_local Manager* tHeldForFork = nullptr;
} // namespace

void Manager::BeforeFork()
{
    // Made here when no thread has made it yet, so that none makes it and takes its locks between
    // this handler and the fork. Without the memory for it, there is none to hold.
    try
    {
        tHeldForFork = &Instance();
    }
    catch (const std::bad_alloc&)
    {
        tHeldForFork = nullptr;
    }
    if (Manager* const manager = tHeldForFork)
    {
        lock_seam::TakeForFork(manager->mLoading, lock_seam::Lock::kLoading);
        manager->mPackages.HoldForFork();
    }
    LinePool::HoldForFork();
}

void Manager::AfterForkInParent()
{
    LinePool::ReleaseAfterFork();
    if (Manager* const manager = tHeldForFork)
    {
        manager->mPackages.ReleaseAfterFork();
        manager->mLoading.unlock();
    }
}

// The child reads afresh any file whose load was in progress.
void Manager::AfterForkInChild()
{
    LinePool::ReleaseAfterFork();
    if (Manager* const manager = tHeldForFork)
    {
        manager->mLoadsInProgress.clear();
        // Made anew, not destroyed: the threads that waited on it are not in the child.
        new (&manager->mLoadEnded) std::condition_variable;
        manager->mPackages.ReleaseAfterFork();
        manager->mLoading.unlock();
    }
}
#endif

std::unique_ptr<Manager, Manager::Delete> Manager::MakeFresh()
{
    return std::unique_ptr<Manager, Delete>(new Manager);
}

HRESULT STDMETHODCALLTYPE Manager::Init(int iMode)
{
    return iMode == kInitMode ? S_OK : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE Manager::LoadPackage(const WYMString& iFileName, int iMode)
{
    if (iMode != kLoadMode)
        return E_INVALIDARG;
    try
    {
        return Load(iFileName.GetText());
    }
    catch (const std::bad_alloc&)
    {
        // A fixed text: building an error here would need memory too.
        WriteDiagnostic(iFileName.GetText(), 0, "out of memory while loading");
        return E_OUTOFMEMORY;
    }
    catch (const abi::__forced_unwind&)
    {
        throw; // the thread was cancelled, and ends as such
    }
    catch (...)
    {
        return E_FAIL;
    }
}

HRESULT Manager::Load(const char* fileName)
{
    // Found before anything else, so that a file is known by what it is, not by its name: a
    // file already loaded, or failed as it still is, is found, and not read.
    PackageFileReader file(fileName);
    FileIdentity identity;
    FileState state;
    PackageFileError error;
    if (!file.Identify(identity, state, error))
    {
        WriteDiagnostic(fileName, error);
        return E_FAIL;
    }

    const auto load = std::make_shared<LoadInProgress>();
    {
        // As the process exits, no other thread runs, so a lock free now stays free.
        const bool exiting = ProcessIsExiting();
        std::unique_lock<std::mutex> lock = TakeUnlessAbandoned(mLoading);
        if (!lock.owns_lock() || (exiting && !OtherLocksFree()))
        {
            WriteDiagnostic(fileName, 0, kLockAbandonedAtExit);
            return E_FAIL;
        }
        lock_seam::Reached(lock_seam::Lock::kLoading, lock_seam::Moment::kTaken);
        if (mLoadedFiles.count(identity) != 0)
            return S_OK;
        // Reported once, not on every request of a host that asks again.
        const auto failed = mFailedFiles.find(identity);
        if (failed != mFailedFiles.end() && failed->second == state)
            return E_FAIL;
        // One caller reads a file at a time, and the others take its result: each would
        // otherwise hold a whole parsed copy of the file at once. A load ends however its
        // thread ends, but for the exit of a Windows process, after which nothing waits.
        const auto [inProgress, first] = mLoadsInProgress.emplace(identity, load);
        if (!first)
        {
            const std::shared_ptr<LoadInProgress> other = inProgress->second;
            if (exiting)
            {
                WriteDiagnostic(fileName, 0, kLoadAbandonedAtExit);
                return E_FAIL;
            }
            mLoadEnded.wait(lock, [&] { return other->ended; });
            return other->result;
        }
    }
    HRESULT result = E_FAIL;
    const AtScopeEnd end([&] { EndLoad(identity, *load, result); });
    try
    {
        bool lasting = false;
        result = ReadAndPublish(identity, state, file, fileName, lasting);
        if (result == E_FAIL && lasting)
            RememberFailure(identity, state);
    }
    catch (const std::bad_alloc&)
    {
        result = E_OUTOFMEMORY;
        throw;
    }
    return result;
}

bool Manager::OtherLocksFree() const
{
    return mPackages.PublishingIsFree() && LinePool::IsFree();
}

HRESULT Manager::ReadAndPublish(const FileIdentity& identity, const FileState& state, PackageFileReader& file,
                                const char* fileName, bool& lasting)
{
    PackageFileParser parser(fileName);
    PackageTable packages;
    PackageFileError error;
    if (!file.Read(parser, state, error, lasting) || !parser.Finish(packages, error))
    {
        WriteDiagnostic(fileName, error);
        return E_FAIL;
    }
    Conflict conflict;
    const HRESULT published = Publish(identity, packages, conflict);
    // Outside the lock: a slow standard error holds up no other load.
    if (conflict.parsed)
        WriteDiagnostic(fileName, conflict.parsed->Line(),
                        "package " + Quoted(conflict.parsed->Name()) + " is already defined by " +
                            ShownFileName(conflict.defined->File()));
    return published;
}

// A failed load leaves nothing behind but the state of the file that failed.
void Manager::EndLoad(const FileIdentity& identity, LoadInProgress& load, HRESULT result)
{
    {
        const auto lock = lock_seam::Take(mLoading, lock_seam::Lock::kLoading);
        load.ended = true;
        load.result = result;
        mLoadsInProgress.erase(identity);
    }
    // Its waiters, ended by the exit, would never take the wake-up, which a condition variable
    // may wait for.
    if (!ProcessIsExiting())
        mLoadEnded.notify_all();
}

void Manager::RememberFailure(const FileIdentity& identity, const FileState& state)
{
    const auto lock = lock_seam::Take(mLoading, lock_seam::Lock::kLoading);
    mFailedFiles.insert_or_assign(identity, state);
}

HRESULT Manager::Publish(const FileIdentity& identity, PackageTable& packages, Conflict& conflict)
{
    // The file joins the loaded ones under the lock that its packages are published under: a
    // child forked in between would have them published but the file not loaded, and refuse its
    // packages as defined already. It joins first, and leaves again however publishing fails.
    const auto lock = lock_seam::Take(mLoading, lock_seam::Lock::kLoading);
    const auto loaded = mLoadedFiles.insert(identity).first;
    bool published = false;
    const AtScopeEnd leaveUnlessPublished([&] {
        if (!published)
            mLoadedFiles.erase(loaded);
    });
    published = mPackages.Publish(packages, conflict.parsed, conflict.defined);
    if (!published)
        return E_FAIL;
    mFailedFiles.erase(identity);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Manager::FindPackage(const WYMString& iPackageName, QTXIDicPackage** oPackage)
{
    return FindForCaller(iPackageName, oPackage, [this](std::string_view name) { return mPackages.Find(name); });
}
} // namespace qtxidic_stand_in
