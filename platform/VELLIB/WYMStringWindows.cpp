// The base library's string on Windows: its members and the entry points under Microsoft's
// names in one translation unit, so that Microsoft's constructor inlines GCC's rather than
// calling it, a call more for each string a caller builds. bench/hit-times.sh --windows.
#include "WYMString.cpp"

#include "MicrosoftAbi.cpp"
