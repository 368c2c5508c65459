// Short ways for tests to ask the stand-in dictionary directly.
#pragma once

#include "ComPtr.h"
#include "GetQTXIDicMgr.h"

#include <gtest/gtest.h>

#include <string>

inline HRESULT LoadFile(const std::string& fileName)
{
    ComPtr<QTXIDicMgr> manager;
    EXPECT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    return manager->LoadPackage(WYMString(fileName.c_str()), QTXIDicMgr::kLoadMode);
}

inline bool HasPackage(const std::string& name)
{
    ComPtr<QTXIDicMgr> manager;
    EXPECT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    ComPtr<QTXIDicPackage> package;
    const HRESULT found = manager->FindPackage(WYMString(name.c_str()), package.put());
    EXPECT_EQ(SUCCEEDED(found), package.get() != nullptr) << name;
    return package.get() != nullptr;
}

inline bool HasElement(const std::string& packageName, const std::string& elementName)
{
    ComPtr<QTXIDicMgr> manager;
    EXPECT_EQ(GetQTXIDicMgr(manager.put()), S_OK);
    ComPtr<QTXIDicPackage> package;
    if (FAILED(manager->FindPackage(WYMString(packageName.c_str()), package.put())))
        return false;
    ComPtr<QTXIDicElement> element;
    const HRESULT found = package->FindElement(WYMString(elementName.c_str()), element.put());
    EXPECT_EQ(SUCCEEDED(found), element.get() != nullptr) << elementName;
    return element.get() != nullptr;
}

// The references an object holds, counted while the caller holds one of its own.
inline ULONG References(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

// Lines "element e0", "element e1", ...
inline std::string NumberedElements(int count)
{
    std::string elements;
    for (int i = 0; i < count; ++i)
        elements += "element e" + std::to_string(i) + "\n";
    return elements;
}
