// Compiled at the standard the package asks for, whatever the consumer asked.
static_assert(__cplusplus >= 201703L, "the ZELDicMacro package does not ask for C++17, which its headers need");
