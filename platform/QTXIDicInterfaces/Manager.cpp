// The dictionary manager.
#include "Manager.h"

#include <filesystem>
#include <mutex>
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

    std::string content;
    PackageTable packages;
    PackageFileError error;
    if (!ReadPackageFile(fileName, content, error) || !ParsePackageFile(content, fileName, packages, error))
    {
        WriteDiagnostic(fileName, error);
        return E_FAIL;
    }
    return Publish(fileName, fileKey, packages);
}

bool Manager::IsLoaded(const std::string& fileKey)
{
    const std::shared_lock<std::shared_mutex> lock(mMutex);
    return mLoadedFiles.count(fileKey) != 0;
}

HRESULT Manager::Publish(const std::string& fileName, const std::string& fileKey, PackageTable& packages)
{
    const std::unique_lock<std::shared_mutex> lock(mMutex);
    // Another caller may have loaded the same file since the check above.
    if (mLoadedFiles.count(fileKey) != 0)
        return S_OK;
    for (const auto& entry : packages)
    {
        const auto held = mPackages.find(entry.first);
        if (held != mPackages.end())
        {
            WriteDiagnostic(fileName,
                            {entry.second->Line(), "package " + Quoted(entry.first) + " is already defined by " +
                                                       ShownFileName(held->second->File())});
            return E_FAIL;
        }
    }
    // Everything that can throw comes first; moving the nodes afterwards allocates nothing.
    mPackages.reserve(mPackages.size() + packages.size());
    mLoadedFiles.insert(fileKey);
    while (!packages.empty())
        mPackages.insert(packages.extract(packages.begin()));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Manager::FindPackage(const WYMString& iPackageName, QTXIDicPackage** oPackage)
{
    if (!oPackage)
        return E_POINTER;
    *oPackage = nullptr;
    try
    {
        const std::shared_lock<std::shared_mutex> lock(mMutex);
        const auto found = mPackages.find(std::string_view(iPackageName.GetText(), iPackageName.GetLengthInBytes()));
        if (found == mPackages.end())
            return E_FAIL;
        found->second->AddRef(); // the caller's reference; the dictionary keeps its own
        *oPackage = found->second.get();
        return S_OK;
    }
    catch (...)
    {
        return E_FAIL;
    }
}
