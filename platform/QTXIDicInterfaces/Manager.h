// The dictionary manager: every loaded package, shared by the whole process.
#pragma once

#include "ComObject.h"
#include "PackageFile.h"
#include "QTXIDicMgr.h"

#include <shared_mutex>
#include <string>
#include <unordered_set>

class Manager final : public ComObject<QTXIDicMgr, IID_QTXIDicMgr>
{
public:
    // The process-wide manager. It keeps a reference of its own, so the dictionary
    // outlives every caller's references.
    static Manager& Instance();

    HRESULT STDMETHODCALLTYPE Init(int iMode) override;
    HRESULT STDMETHODCALLTYPE LoadPackage(const WYMString& iFileName, int iMode) override;
    HRESULT STDMETHODCALLTYPE FindPackage(const WYMString& iPackageName, QTXIDicPackage** oPackage) override;

private:
    Manager() = default;
    ~Manager() override = default;

    HRESULT Load(const std::string& fileName);
    bool IsLoaded(const std::string& fileKey);
    // All or nothing: on failure the dictionary is as before.
    HRESULT Publish(const std::string& fileName, const std::string& fileKey, PackageTable& packages);

    std::shared_mutex mMutex;
    PackageTable mPackages;
    std::unordered_set<std::string> mLoadedFiles; // canonical paths
};
