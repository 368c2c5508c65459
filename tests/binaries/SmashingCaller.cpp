// Overruns a buffer on its stack with its first argument, under the stack protector as the
// shipped binaries have it: the check must end the process at the function's return, before the
// line after the call is written.
#include <cstdio>
#include <cstring>

namespace
{
__attribute__((noinline)) std::size_t CopyOnTheStack(const char* text)
{
    char buffer[8];
    std::strcpy(buffer, text); // NOLINT: the overrun is the point
    return std::strlen(buffer);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        return 2;
    }
    std::printf("copied %lu\n", static_cast<unsigned long>(CopyOnTheStack(argv[1])));
    return 0;
}
