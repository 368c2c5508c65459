// ZELDicMacro: packages and elements of the dictionary for simple callers.
#pragma once

#include "ZELDicMacroExport.h"

#include "QTXIDicElement.h"
#include "QTXIDicPackage.h"

class ZelDicMacroServices
{
public:
    ZelDicMacroServices() = delete;

    // The package named iPackageName. When the dictionary does not hold it yet, the
    // package file iFileName is loaded first and the package looked up again.
    // Result: the package, carrying one reference that the caller releases once; or null.
    // Every failed check writes one line "ZelDicMacroServices::GetPackage- <message>" on
    // standard output; a package still missing after a successful load gives null silently.
    // A null name is taken as empty.
    static ZELDICMACRO_API QTXIDicPackage* GetPackage(const char* iPackageName, const char* iFileName);

    // The element named iElementName of iPackage, which stays the caller's: no reference
    // is added to it or dropped from it.
    // Result: the element, carrying one reference that the caller releases once; or null.
    // A null package or an empty name writes one line "ZelDicMacroServices::GetElement- <message>"
    // on standard output; an element the package does not hold gives null silently.
    // A null name is taken as empty.
    static ZELDICMACRO_API QTXIDicElement* GetElement(const QTXIDicPackage* iPackage, const char* iElementName);
};

// Identification of the module: returns 1.
extern "C" ZELDICMACRO_API int HALVERN_KIP2_INTERNAL_ZELDicMacro();
