// Entry point of the dictionary component.
#include "GetQTXIDicMgr.h"

#include "Manager.h"

#include <new>

#ifdef _WIN32
#include <windows.h>

namespace
{
// The objects handed out live as long as the process, so their code must too: once its manager
// is handed out this module stays loaded, whichever module brought it in and however often that
// one is unloaded. Linux builds mark the library not to be unloaded at link time instead. Done
// once, as it takes the loader's lock.
void KeepModuleLoaded()
{
    static const bool pinned = [] {
        HMODULE module = nullptr;
        return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                  reinterpret_cast<LPCWSTR>(&KeepModuleLoaded), &module) != FALSE;
    }();
    static_cast<void>(pinned);
}
} // namespace
#endif

namespace
{
// The path of the first calls, which make the manager, or take the one that another thread
// published first. Out of line: see Manager::Made.
[[gnu::noinline]] HRESULT HandOutFirst(QTXIDicMgr** oMgr)
{
    try
    {
        *oMgr = &qtxidic_stand_in::Manager::Instance();
        return S_OK;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}
} // namespace

HRESULT GetQTXIDicMgr(QTXIDicMgr** oMgr)
{
    if (!oMgr)
        return E_POINTER;
    *oMgr = nullptr;
#ifdef _WIN32
    KeepModuleLoaded();
#endif
    if (QTXIDicMgr* const made = qtxidic_stand_in::Manager::Made())
    {
        *oMgr = made;
        return S_OK;
    }
    return HandOutFirst(oMgr);
}
