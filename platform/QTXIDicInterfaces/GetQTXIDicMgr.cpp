// Entry point of the dictionary component.
#include "GetQTXIDicMgr.h"

#include "Manager.h"

#include <new>

HRESULT GetQTXIDicMgr(QTXIDicMgr** oMgr)
{
    if (!oMgr)
        return E_POINTER;
    *oMgr = nullptr;
    try
    {
        *oMgr = &Manager::Instance();
        return S_OK;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}
