// The dictionary manager.
#include "Manager.h"

#include "CallerLookup.h"
#include "Diagnostic.h"
#include "PackageFileParser.h"

#include <chrono>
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
} // namespace

Manager* Manager::MakeInstance()
{
    auto* const manager = new Manager;
#ifndef _WIN32
    // A child has only the thread that forked it: the lock must be free there, and the loads
    // that other threads had begun would never end.
    ::pthread_atfork([] { Instance().mLoading.lock(); }, [] { Instance().mLoading.unlock(); },
                     [] { Instance().AfterForkInChild(); });
#endif
    return manager;
}

std::unique_ptr<Manager, Manager::Delete> Manager::MakeFresh()
{
    return std::unique_ptr<Manager, Delete>(new Manager);
}

// The child reads afresh any file whose load was in progress.
void Manager::AfterForkInChild()
{
    mLoadsInProgress.clear();
    // Made anew, not destroyed: the threads that waited on it are not in the child.
    new (&mLoadEnded) std::condition_variable;
    mLoading.unlock();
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

HRESULT Manager::Load(const std::string& fileName)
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
        std::unique_lock<std::mutex> lock(mLoading);
        if (mLoadedFiles.count(identity) != 0)
            return S_OK;
        // Reported once, not on every request of a host that asks again.
        const auto failed = mFailedFiles.find(identity);
        if (failed != mFailedFiles.end() && failed->second == state)
            return E_FAIL;
        // One caller reads a file at a time, and the others take its result: each would
        // otherwise hold a whole parsed copy of the file at once.
        for (;;)
        {
            const auto [inProgress, first] = mLoadsInProgress.emplace(identity, load);
            if (first)
                break;
            const std::shared_ptr<LoadInProgress> other = inProgress->second;
            if (WaitFor(lock, *other))
                return other->result;
            // Its thread is gone: this caller reads the file afresh.
            const auto abandoned = mLoadsInProgress.find(identity);
            if (abandoned != mLoadsInProgress.end() && abandoned->second == other)
                mLoadsInProgress.erase(abandoned);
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

bool Manager::WaitFor(std::unique_lock<std::mutex>& lock, const LoadInProgress& load)
{
    // Where a thread can end without ending its load, the waiter looks after it now and then.
    constexpr std::chrono::milliseconds kLookAfterTheLoader(50);
    while (!mLoadEnded.wait_for(lock, kLookAfterTheLoader, [&] { return load.ended; }))
        if (load.loader.HasEnded())
            return false;
    return true;
}

HRESULT Manager::ReadAndPublish(const FileIdentity& identity, const FileState& state, PackageFileReader& file,
                                const std::string& fileName, bool& lasting)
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
        const std::lock_guard<std::mutex> lock(mLoading);
        load.ended = true;
        load.result = result;
        mLoadsInProgress.erase(identity);
    }
    mLoadEnded.notify_all();
}

void Manager::RememberFailure(const FileIdentity& identity, const FileState& state)
{
    const std::lock_guard<std::mutex> lock(mLoading);
    mFailedFiles.insert_or_assign(identity, state);
}

HRESULT Manager::Publish(const FileIdentity& identity, PackageTable& packages, Conflict& conflict)
{
    // Made before publishing, so that nothing can fail after it. Other loads wait for the
    // lock only while the file joins the loaded ones: the directory publishes under its own.
    std::set<FileIdentity> loaded{identity};
    if (!mPackages.Publish(packages, conflict.parsed, conflict.defined))
        return E_FAIL;
    const std::lock_guard<std::mutex> lock(mLoading);
    mLoadedFiles.insert(loaded.extract(loaded.begin()));
    mFailedFiles.erase(identity);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Manager::FindPackage(const WYMString& iPackageName, QTXIDicPackage** oPackage)
{
    return FindForCaller(iPackageName, oPackage, [this](std::string_view name) { return mPackages.Find(name); });
}
} // namespace qtxidic_stand_in
