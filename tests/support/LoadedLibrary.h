// The library as a host loads it at run time, by its file name, and its operations found by their
// exported names: a program that uses it so links nothing of ours.
#pragma once

#include "ComPtr.h"
#include "ZelDicMacroServices.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

// The file names a host loads, and the names under which the loader finds the operations.
#ifdef _WIN32
inline constexpr char kLibraryFile[] = "ZELDicMacro.dll";
inline constexpr char kComponentFile[] = "QTXIDicInterfaces.dll";
inline constexpr char kBaseLibraryFile[] = "VELLIB.dll";
inline constexpr char kGetPackageSymbol[] = "?GetPackage@ZelDicMacroServices@@SAPAVQTXIDicPackage@@PBD0@Z";
inline constexpr char kGetElementSymbol[] =
    "?GetElement@ZelDicMacroServices@@SAPAVQTXIDicElement@@PBVQTXIDicPackage@@PBD@Z";
#else
inline constexpr char kLibraryFile[] = "libZELDicMacro.so.1";
inline constexpr char kComponentFile[] = "libQTXIDicInterfaces.so.1";
inline constexpr char kBaseLibraryFile[] = "libVELLIB.so.1";
inline constexpr char kGetPackageSymbol[] = "_ZN19ZelDicMacroServices10GetPackageEPKcS1_";
inline constexpr char kGetElementSymbol[] = "_ZN19ZelDicMacroServices10GetElementEPK14QTXIDicPackagePKc";
#endif

// One load of a module by its file name, undone by Unload or at the end of its scope.
class LoadedModule
{
public:
    explicit LoadedModule(const char* fileName)
#ifdef _WIN32
        : mHandle(LoadLibraryA(fileName))
#else
        : mHandle(dlopen(fileName, RTLD_NOW | RTLD_LOCAL))
#endif
    {
    }
    ~LoadedModule()
    {
        Unload();
    }

    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool IsLoaded() const
    {
        return mHandle != nullptr;
    }

    void Unload()
    {
        if (!mHandle)
            return;
#ifdef _WIN32
        FreeLibrary(mHandle);
#else
        dlclose(mHandle);
#endif
        mHandle = nullptr;
    }

    // The address exported under name, null when there is none.
    template <class Function>
    Function* Find(const char* name) const
    {
        if (!mHandle)
            return nullptr;
#ifdef _WIN32
        // The address is a function's; only its type is lost on the way.
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(mHandle, name)));
#else
        return reinterpret_cast<Function*>(dlsym(mHandle, name));
#endif
    }

    // Whether a module of this file name is in the process, whoever loaded it.
    static bool IsInProcess(const char* fileName)
    {
#ifdef _WIN32
        return GetModuleHandleA(fileName) != nullptr;
#else
        void* const handle = dlopen(fileName, RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
#endif
    }

private:
#ifdef _WIN32
    HMODULE mHandle;
#else
    void* mHandle;
#endif
};

// The library loaded, with its two operations.
struct LoadedLibrary
{
    LoadedModule module{kLibraryFile};
    decltype(ZelDicMacroServices::GetPackage)* getPackage =
        module.Find<decltype(ZelDicMacroServices::GetPackage)>(kGetPackageSymbol);
    decltype(ZelDicMacroServices::GetElement)* getElement =
        module.Find<decltype(ZelDicMacroServices::GetElement)>(kGetElementSymbol);
};

// One cycle of a host that loads the library for each run of a macro: load, a GetPackage hit of
// the package Mechanical in file, Release and unload. False when the library did not load,
// found nothing, or stayed loaded.
inline bool LoadCycle(const std::string& file)
{
    LoadedLibrary library;
    if (!library.getPackage)
        return false;
    ComPtr<QTXIDicPackage> package;
    package.attach(library.getPackage("Mechanical", file.c_str()));
    if (!package)
        return false;
    package.reset();
    library.module.Unload();
    return !LoadedModule::IsInProcess(kLibraryFile);
}
