// Linux has no exit that ends threads where they are.
#include "ProcessExit.h"

namespace qtxidic_stand_in
{
bool ProcessIsExiting() noexcept
{
    return false;
}
} // namespace qtxidic_stand_in
