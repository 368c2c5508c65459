// The dictionary manager.
#include "Manager.h"

#include <memory>
#include <new>
#include <string_view>
#include <utility>

Manager& Manager::Instance()
{
    static auto* const instance = new Manager;
    return *instance;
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
    catch (...)
    {
        return E_FAIL;
    }
}

HRESULT Manager::Load(const std::string& fileName)
{
    // Opened before anything else, so that a file is known by what it is, not by its name: a
    // file already loaded is opened, and not read.
    auto file = std::make_unique<const PackageFileReader>(fileName);
    FileIdentity identity;
    PackageFileError error;
    if (!file->Identify(identity, error))
    {
        WriteDiagnostic(fileName, error);
        return E_FAIL;
    }

    const auto load = std::make_shared<LoadInProgress>();
    {
        std::unique_lock<std::mutex> lock(mLoading);
        if (mLoadedFiles.count(identity) != 0)
            return S_OK;
        // One caller reads a file at a time, and the others take its result: each would
        // otherwise hold a whole parsed copy of the file at once.
        const auto [inProgress, first] = mLoadsInProgress.emplace(identity, load);
        if (!first)
        {
            const std::shared_ptr<LoadInProgress> other = inProgress->second;
            mLoadEnded.wait(lock, [&] { return other->ended; });
            return other->result;
        }
    }
    try
    {
        const HRESULT result = ReadAndPublish(identity, file, fileName);
        EndLoad(identity, *load, result);
        return result;
    }
    catch (const std::bad_alloc&)
    {
        EndLoad(identity, *load, E_OUTOFMEMORY);
        throw;
    }
    catch (...)
    {
        EndLoad(identity, *load, E_FAIL);
        throw;
    }
}

HRESULT Manager::ReadAndPublish(const FileIdentity& identity, std::unique_ptr<const PackageFileReader>& file,
                                const std::string& fileName)
{
    PackageFileParser parser(fileName);
    PackageTable packages;
    PackageFileError error;
    if (!file->Read(parser, error) || !parser.Finish(packages, error))
    {
        WriteDiagnostic(fileName, error);
        return E_FAIL;
    }
    Conflict conflict;
    const HRESULT published = Publish(identity, file, packages, conflict);
    // Outside the lock: a slow standard error holds up no other load.
    if (conflict.parsed)
        WriteDiagnostic(fileName, conflict.parsed->Line(),
                        "package " + Quoted(conflict.parsed->Name()) + " is already defined by " +
                            ShownFileName(conflict.defined->File()));
    return published;
}

// A failed load leaves nothing behind: the next caller of the file reads it afresh.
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

HRESULT Manager::Publish(const FileIdentity& identity, std::unique_ptr<const PackageFileReader>& file,
                         PackageTable& packages, Conflict& conflict)
{
    // Made before publishing, so that nothing can fail after it. Other loads wait for the
    // lock only while the file joins the loaded ones: the directory publishes under its own.
    std::map<FileIdentity, std::unique_ptr<const PackageFileReader>> loaded;
    loaded.emplace(identity, kLoadedFilesStayOpen ? std::move(file) : nullptr);
    if (!mPackages.Publish(packages, conflict.parsed, conflict.defined))
    {
        file = std::move(loaded.begin()->second);
        return E_FAIL;
    }
    const std::lock_guard<std::mutex> lock(mLoading);
    mLoadedFiles.insert(loaded.extract(loaded.begin()));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Manager::FindPackage(const WYMString& iPackageName, QTXIDicPackage** oPackage)
{
    if (!oPackage)
        return E_POINTER;
    Package* const found = mPackages.Find(std::string_view(iPackageName.GetText(), iPackageName.GetLengthInBytes()));
    *oPackage = found;
    if (!found)
        return E_FAIL;
    found->AddRef(); // the caller's reference; the dictionary keeps its own
    return S_OK;
}
