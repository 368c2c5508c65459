// Short ways for tests to ask the stand-in dictionary directly: a manager of their own, or the
// process's, which the DLL hands out.
#pragma once

#include "ComPtr.h"
#include "GetQTXIDicMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

inline HRESULT LoadFile(QTXIDicMgr& manager, const std::string& fileName)
{
    return manager.LoadPackage(WYMString(fileName.c_str()), QTXIDicMgr::kLoadMode);
}

inline bool HasPackage(QTXIDicMgr& manager, const std::string& name)
{
    ComPtr<QTXIDicPackage> package;
    const HRESULT found = manager.FindPackage(WYMString(name.c_str()), package.put());
    EXPECT_EQ(SUCCEEDED(found), package.get() != nullptr) << name;
    return package.get() != nullptr;
}

inline bool HasElement(QTXIDicMgr& manager, const std::string& packageName, const std::string& elementName)
{
    ComPtr<QTXIDicPackage> package;
    if (FAILED(manager.FindPackage(WYMString(packageName.c_str()), package.put())))
        return false;
    ComPtr<QTXIDicElement> element;
    const HRESULT found = package->FindElement(WYMString(elementName.c_str()), element.put());
    EXPECT_EQ(SUCCEEDED(found), element.get() != nullptr) << elementName;
    return element.get() != nullptr;
}

// The process's manager, held for one call.
inline ComPtr<QTXIDicMgr> ProcessManager()
{
    ComPtr<QTXIDicMgr> manager;
    EXPECT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    return manager;
}

inline HRESULT LoadFile(const std::string& fileName)
{
    return LoadFile(*ProcessManager().get(), fileName);
}

inline bool HasPackage(const std::string& name)
{
    return HasPackage(*ProcessManager().get(), name);
}

inline bool HasElement(const std::string& packageName, const std::string& elementName)
{
    return HasElement(*ProcessManager().get(), packageName, elementName);
}

// The references an object holds, counted while the caller holds one of its own.
inline ULONG References(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

// The references of a package and of its element, counted while the caller holds one of each;
// 0 for one that is missing.
inline std::pair<ULONG, ULONG> References(QTXIDicMgr& manager, const std::string& packageName,
                                          const std::string& elementName)
{
    ComPtr<QTXIDicPackage> package;
    ComPtr<QTXIDicElement> element;
    if (SUCCEEDED(manager.FindPackage(WYMString(packageName.c_str()), package.put())) && package)
        package->FindElement(WYMString(elementName.c_str()), element.put());
    return {package ? References(package.get()) : 0, element ? References(element.get()) : 0};
}

// Lines "element e0", "element e1", ...
inline std::string NumberedElements(int count)
{
    std::string elements;
    for (int i = 0; i < count; ++i)
        elements += "element e" + std::to_string(i) + "\n";
    return elements;
}
