# What both mingw-w64 toolchains share; each sets mingw_arch first. Debian's cross compilers.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${mingw_arch})
# A build may name another variant (the tests use ...-g++-posix, for GoogleTest's std::mutex).
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_C_COMPILER ${mingw_arch}-w64-mingw32-gcc)
  set(CMAKE_CXX_COMPILER ${mingw_arch}-w64-mingw32-g++)
endif()
set(CMAKE_RC_COMPILER ${mingw_arch}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_arch}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The compiler's own runtime goes into the exe, so it needs only Windows' system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
