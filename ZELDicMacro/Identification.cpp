// Identification of the module.
#include "ZelDicMacroServices.h"

extern "C" int HALVERN_KIP2_INTERNAL_ZELDicMacro()
{
    return 1;
}
