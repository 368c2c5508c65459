// Package access: look up a package, loading its file on a miss.
#include "ComPtr.h"
#include "ReportLine.h"
#include "ZelDicMacroServices.h"

#include "GetQTXIDicMgr.h"
#include "WYMString.h"

namespace
{
constexpr char kPrefix[] = "ZelDicMacroServices::GetPackage- ";

void Report(const char* message)
{
    zeldic::WriteReportLine(kPrefix, message);
}

// The first look-up, the load and the second look-up; the caller owns the manager.
QTXIDicPackage* FindOrLoad(QTXIDicMgr& manager, const WYMString& packageName, const WYMString& fileName)
{
    ComPtr<QTXIDicPackage> package;
    const HRESULT firstLookup = manager.FindPackage(packageName, package.put());
    if (package && SUCCEEDED(firstLookup))
        return package.detach(); // the caller's reference
    if (package)
    {
        Report("*** BIZARRE ***");
        package.reset();
    }

    if (fileName.GetLengthInChar() == 0)
    {
        Report("*** ERROR *** Invalid File Name !");
        return nullptr;
    }
    if (FAILED(manager.LoadPackage(fileName, QTXIDicMgr::kLoadMode)))
    {
        Report("*** ERROR *** QTXIDicMgr::LoadPackage failed !");
        return nullptr;
    }

    const HRESULT secondLookup = manager.FindPackage(packageName, package.put());
    if (package && FAILED(secondLookup))
    {
        Report("*** BIZARRE 2 ***");
        return nullptr;
    }
    return package.detach(); // the caller's reference, or null
}
} // namespace

QTXIDicPackage* ZelDicMacroServices::GetPackage(const char* iPackageName, const char* iFileName)
{
    // Both names are wrapped first on every call, a hit's and a failure's too: the base
    // library sees each string that a call builds.
    const WYMString packageName(iPackageName ? iPackageName : "");
    const WYMString fileName(iFileName ? iFileName : "");

    // Released on every path, also when handed back with a failure.
    ComPtr<QTXIDicMgr> manager;
    if (FAILED(GetQTXIDicMgr(manager.put())) || !manager)
    {
        Report("*** ERROR *** GetQTXIDicMgr failed !");
        return nullptr;
    }
    if (FAILED(manager->Init(QTXIDicMgr::kInitMode)))
    {
        Report("*** ERROR *** QTXIDicMgr::Init failed !");
        return nullptr;
    }
    if (packageName.GetLengthInChar() == 0)
    {
        Report("*** ERROR *** Invalid Package Name !");
        return nullptr;
    }
    return FindOrLoad(*manager.get(), packageName, fileName);
}
