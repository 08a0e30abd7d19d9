# Cross-builds the 64-bit Windows console program with clang for MinGW.
set(mingw_arch x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/clang-mingw-w64.cmake)
