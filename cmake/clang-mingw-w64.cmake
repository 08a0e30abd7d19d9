# What both clang-for-MinGW toolchains share; each sets mingw_arch first. clang with its own
# driver and assembler, as MSYS2's CLANG64 environment and llvm-mingw have it, on Debian's
# mingw-w64 runtime and the libstdc++ of its GCC cross compiler (g++-mingw-w64-*), which clang's
# driver does not find by itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${mingw_arch})
set(triple ${mingw_arch}-w64-mingw32)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_SYSROOT /usr/${triple})
set(CMAKE_RC_COMPILER ${triple}-windres)
file(GLOB gcc_dirs /usr/lib/gcc/${triple}/*-win32)
list(SORT gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET gcc_dirs 0 gcc_dir)
set(CMAKE_CXX_FLAGS_INIT "-isystem ${gcc_dir}/include/c++ -isystem ${gcc_dir}/include/c++/${triple}")
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The compiler's runtime goes into the exe, so it needs only Windows' system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -L${gcc_dir}")
