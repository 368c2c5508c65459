// Where zeldic-lookup finds its bundled sample file.
#pragma once

#include <string>

// The sample's name, found from the program's own file: the sample sits at the same place relative
// to the program in the build tree as when installed. It is spelled as the library takes file
// names, narrow, in the process's code page on Windows. argv0 names the program only when the
// system tells nothing better (it may be a bare name found through PATH).
std::string SampleFile(const char* argv0);
