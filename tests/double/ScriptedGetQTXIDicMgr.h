// Test double of the dictionary component's entry point: each test decides what it answers.
#pragma once

#include "GetQTXIDicMgr.h"

#include <functional>

using GetQTXIDicMgrScript = std::function<HRESULT(QTXIDicMgr** oMgr)>;

// Replaces what GetQTXIDicMgr answers; an empty script makes it fail with E_FAIL.
QTXIDICINTERFACES_API void ScriptGetQTXIDicMgr(GetQTXIDicMgrScript script);
