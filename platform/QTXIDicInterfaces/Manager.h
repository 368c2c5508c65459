// The dictionary manager: every loaded package, shared by the whole process.
#pragma once

#include "CacheLine.h"
#include "ComInterface.h"
#include "PackageDirectory.h"
#include "PackageFileReader.h"
#include "PackageTable.h"
#include "QTXIDicMgr.h"
#include "files/FileIdentity.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace qtxidic_stand_in
{
// On lines of its own: every call reads it, and no count of another object may share them.
// bench: GetPackage_threads_own/16/threads:8.
class alignas(kCacheLine) Manager final : public ComInterface<QTXIDicMgr, IID_QTXIDicMgr>
{
public:
    // The process-wide manager, which lives as long as the process: the one the DLL hands out.
    // The first calls make it without a lock: each that finds none makes one and the first
    // published stays, so that no caller waits on another's making, nor a forked child for good
    // on a maker it does not have, as it would on a function-local static's guard. May throw
    // std::bad_alloc.
    static Manager& Instance()
    {
        if (Manager* const made = Made())
            return *made;
        return MakeInstance();
    }
    // The process's manager once made, else null. GetQTXIDicMgr, which every hit calls, reads it
    // inline and calls Instance only while it is null: with the path of the first call inline,
    // each hit saved and restored four registers on i686. bench/instructions.sh, i386: GetPackage.
    static Manager* Made() noexcept { return sMade.load(std::memory_order_acquire); }

    // Ends a manager that MakeFresh made.
    struct Delete
    {
        void operator()(Manager* manager) const { delete manager; }
    };
    // A manager of its own, apart from the process's, for a test that must not depend on what
    // other tests of its program loaded; it leaves forks alone. May throw std::bad_alloc.
    static std::unique_ptr<Manager, Delete> MakeFresh();

    // Count nothing: a count that every caller wrote would be shared by all threads, and no
    // number of releases may end the manager.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE Init(int iMode) override;
    HRESULT STDMETHODCALLTYPE LoadPackage(const WYMString& iFileName, int iMode) override;
    HRESULT STDMETHODCALLTYPE FindPackage(const WYMString& iPackageName, QTXIDicPackage** oPackage) override;

private:
    Manager() = default;
    ~Manager() = default;

    // A manager made and published, unless another thread published one first: then that one.
    static Manager& MakeInstance();
    // Set once, by MakeInstance.
    static std::atomic<Manager*> sMade;

    // A package of the file that another file already defines.
    struct Conflict
    {
        const Package* parsed = nullptr;
        const Package* defined = nullptr;
    };

    // The load of one file, which later callers of that file wait for and take the result of.
    struct LoadInProgress
    {
        bool ended = false;
        HRESULT result = E_FAIL;
    };

    // fileName is the caller's text, read where it lies: the one copy a load makes is the one
    // its packages share.
    HRESULT Load(const char* fileName);
    // As the process exits: whether the directory's and the line pool's locks are free, so
    // that no thread the exit ended holds one.
    bool OtherLocksFree() const;
    // lasting tells whether a failure is the file's own, to be remembered.
    HRESULT ReadAndPublish(const FileIdentity& identity, const FileState& state, PackageFileReader& file,
                           const char* fileName, bool& lasting);
    void EndLoad(const FileIdentity& identity, LoadInProgress& load, HRESULT result);
    void RememberFailure(const FileIdentity& identity, const FileState& state);
    // All or nothing: on failure the dictionary is as before. When packages of the file are
    // already defined, conflict names the first of them in the file.
    HRESULT Publish(const FileIdentity& identity, PackageTable& packages, Conflict& conflict);
    // Around a fork: every lock of the dictionary taken by the forking thread, in the order of
    // lock_seam::Lock, which no thread takes them against, and released in parent and child.
    // Registered as the library is loaded, before any thread can make the manager.
    static void BeforeFork();
    static void AfterForkInParent();
    static void AfterForkInChild();
    static const bool sForksHandled;

    // Guards the files below; look-ups take no lock, and the directory has its own. At a fork
    // the fork handlers take it first. As a Windows process exits with its holder ended, no load
    // waits for it: each fails at once.
    std::mutex mLoading;
    // The waiters are threads of this process: at a fork the child makes it anew, and as a
    // Windows process exits it is told nothing, its waiters ended.
    std::condition_variable mLoadEnded;
    PackageDirectory mPackages;
    std::unordered_set<FileIdentity, FileIdentityHash> mLoadedFiles;
    // Each file that failed to load, as it was then: it is read again once it has changed.
    std::map<FileIdentity, FileState> mFailedFiles;
    std::map<FileIdentity, std::shared_ptr<LoadInProgress>> mLoadsInProgress;
};
} // namespace qtxidic_stand_in
