// Entry point of the dictionary component.
#pragma once

#include "IUnknown.h"
#include "QTXIDicInterfacesExport.h"
#include "QTXIDicMgr.h"

// Hands out the process-wide manager with one reference for the caller.
QTXIDICINTERFACES_API HRESULT GetQTXIDicMgr(QTXIDicMgr** oMgr);
