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
    if (IsLoaded(identity))
        return S_OK;

    PackageFileParser parser(fileName);
    PackageTable packages;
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

bool Manager::IsLoaded(const FileIdentity& file)
{
    const std::lock_guard<std::mutex> lock(mLoading);
    return mLoadedFiles.count(file) != 0;
}

HRESULT Manager::Publish(const FileIdentity& identity, std::unique_ptr<const PackageFileReader>& file,
                         PackageTable& packages, Conflict& conflict)
{
    const std::lock_guard<std::mutex> lock(mLoading);
    // Another caller may have loaded the same file since the check above.
    if (mLoadedFiles.count(identity) != 0)
        return S_OK;
    for (const auto& [name, package] : packages)
        if (!conflict.parsed || package->Line() < conflict.parsed->Line())
            if (const Package* const defined = mPackages.Find(name))
                conflict = {package.get(), defined};
    if (conflict.parsed)
        return E_FAIL;
    const auto loaded = mLoadedFiles.emplace(identity, std::move(file)).first;
    try
    {
        mPackages.Publish(packages);
    }
    catch (...)
    {
        mLoadedFiles.erase(loaded);
        throw;
    }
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
