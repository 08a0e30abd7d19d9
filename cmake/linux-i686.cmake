# A static 32-bit x86 Linux build, for counting what casegen's code costs on 32-bit x86: qemu-i386
# runs it and logs every instruction (bench/run.sh), with no Windows and no 32-bit kernel support
# needed. The -march is mingw-w64's i686 default, so the number code is the 32-bit exe's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -march=pentiumpro")
set(CMAKE_CXX_FLAGS_INIT "-m32 -march=pentiumpro")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -static")
