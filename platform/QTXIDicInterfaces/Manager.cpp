// The dictionary manager.
#include "Manager.h"

#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>

namespace
{
// One key per file, however the caller spells its path.
std::string FileKey(const std::string& fileName)
{
    std::error_code failed;
    const std::filesystem::path canonical = std::filesystem::canonical(fileName, failed);
    return failed ? fileName : canonical.string();
}
} // namespace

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
    const std::string fileKey = FileKey(fileName);
    if (IsLoaded(fileKey))
        return S_OK;

    PackageFileParser parser(fileName);
    PackageTable packages;
    PackageFileError error;
    if (!ReadPackageFile(fileName, parser, error) || !parser.Finish(packages, error))
    {
        WriteDiagnostic(fileName, error);
        return E_FAIL;
    }
    Conflict conflict;
    const HRESULT published = Publish(fileKey, packages, conflict);
    // Outside the lock: a slow standard error holds up no other load.
    if (conflict.parsed)
        WriteDiagnostic(fileName, conflict.parsed->Line(),
                        "package " + Quoted(conflict.parsed->Name()) + " is already defined by " +
                            ShownFileName(conflict.defined->File()));
    return published;
}

bool Manager::IsLoaded(const std::string& fileKey)
{
    const std::lock_guard<std::mutex> lock(mLoading);
    return mLoadedFiles.count(fileKey) != 0;
}

HRESULT Manager::Publish(const std::string& fileKey, PackageTable& packages, Conflict& conflict)
{
    const std::lock_guard<std::mutex> lock(mLoading);
    // Another caller may have loaded the same file since the check above.
    if (mLoadedFiles.count(fileKey) != 0)
        return S_OK;
    for (const auto& [name, package] : packages)
        if (!conflict.parsed || package->Line() < conflict.parsed->Line())
            if (const Package* const defined = mPackages.Find(name))
                conflict = {package.get(), defined};
    if (conflict.parsed)
        return E_FAIL;
    const auto loaded = mLoadedFiles.insert(fileKey).first;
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
