# A static 32-bit x86 Linux build, for counting what casegen's code costs on 32-bit x86: qemu-i386
# runs it and logs every instruction (bench/run.sh), with no Windows and no 32-bit kernel support
# needed. -march and -mtune are mingw-w64's i686 defaults, and the code is not position-independent
# (Debian's default; a Windows exe's code is not), so the number code is the 32-bit exe's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -march=pentiumpro -mtune=generic -fno-pie")
set(CMAKE_CXX_FLAGS_INIT "-m32 -march=pentiumpro -mtune=generic -fno-pie")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -static -no-pie")
