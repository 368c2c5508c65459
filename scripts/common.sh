# Shared by the scripts: the project's root and the packages every build needs.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
base_packages=(cmake ninja-build g++ googletest)
