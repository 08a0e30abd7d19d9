# Cross-builds a 64-bit Windows console program with Debian's mingw-w64: the benchmark's way to
# time the Windows C runtime under wine64, which needs no emulation here.
set(mingw_arch x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
