// The sample file of zeldic-lookup on a system with /proc.
#include "SampleFile.h"

#include <filesystem>
#include <system_error>

std::string SampleFile(const char* argv0)
{
    std::error_code failed;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed)
        program = argv0;
    return (program.parent_path() / ZELDIC_SAMPLE_FROM_PROGRAM).lexically_normal().string();
}
