// Test double of the dictionary component's entry point.
#include "ScriptedGetQTXIDicMgr.h"

#include <utility>

namespace
{
GetQTXIDicMgrScript& Script()
{
    static GetQTXIDicMgrScript script;
    return script;
}
} // namespace

void ScriptGetQTXIDicMgr(GetQTXIDicMgrScript script)
{
    Script() = std::move(script);
}

HRESULT GetQTXIDicMgr(QTXIDicMgr** oMgr)
{
    return Script() ? Script()(oMgr) : E_FAIL;
}
