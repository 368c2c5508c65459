// Entry point of the dictionary component.
#pragma once

#include "IUnknown.h"
#include "QTXIDicInterfacesExport.h"
#include "QTXIDicMgr.h"

// Hands out the process-wide manager, which lives as long as the process. Its reference count
// means nothing: a caller releases the manager as for any other object, and no number of
// releases ends it.
QTXIDICINTERFACES_API HRESULT GetQTXIDicMgr(QTXIDicMgr** oMgr);
