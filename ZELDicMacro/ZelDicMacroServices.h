// ZELDicMacro: packages and elements of the dictionary for simple callers.
#pragma once

#include "ZELDicMacroExport.h"

#include "QTXIDicElement.h"
#include "QTXIDicPackage.h"

// Two calls into the dictionary; neither throws, and neither keeps anything between calls.
class ZelDicMacroServices
{
public:
    ZelDicMacroServices() = delete;

    // The package named iPackageName. When the dictionary does not hold it yet, the
    // package file iFileName is loaded first and the package looked up again; iFileName
    // may be null when the package is already loaded. A null name is taken as empty.
    // Result: the package, carrying one reference that the caller releases once; or null.
    // Failures write one line "ZelDicMacroServices::GetPackage- *** ERROR *** <what> !" on
    // standard output (no manager, a failed initialisation, an empty package name, an empty
    // file name on a miss, a failed load); a package still missing after a successful load
    // gives null silently. A package handed back with a failure result is released, reported as
    // "*** BIZARRE ***" (first look-up) or "*** BIZARRE 2 ***" (second), and never returned.
    static ZELDICMACRO_API QTXIDicPackage* GetPackage(const char* iPackageName, const char* iFileName);

    // The element named iElementName of iPackage, which stays the caller's: no reference
    // is added to it or dropped from it. A null name is taken as empty.
    // Result: the element, carrying one reference that the caller releases once; or null.
    // A null package or an empty name writes one line "ZelDicMacroServices::GetElement-
    // *** ERROR *** <what> !" on standard output; an element the package does not hold gives
    // null silently. An element handed back with a failure result is released, reported as
    // "*** BIZARRE ***" and never returned.
    static ZELDICMACRO_API QTXIDicElement* GetElement(const QTXIDicPackage* iPackage, const char* iElementName);
};

// Identification of the module: returns 1.
extern "C" ZELDICMACRO_API int HALVERN_KIP2_INTERNAL_ZELDicMacro();
