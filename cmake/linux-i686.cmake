# A static 32-bit x86 Linux build, for counting what casegen's code costs on 32-bit x86: qemu-i386
# runs it and logs every instruction (bench/run.sh), with no Windows and no 32-bit kernel support
# needed. Debian's i686 cross compiler (g++-i686-linux-gnu), not g++-multilib, which cannot be
# installed beside the aarch64 cross compiler that the tests use. -march and -mtune are
# mingw-w64's i686 defaults, and the code is not position-independent (a Windows exe's code is
# not), so the number code is the 32-bit exe's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_C_FLAGS_INIT "-march=pentiumpro -mtune=generic -fno-pie")
set(CMAKE_CXX_FLAGS_INIT "-march=pentiumpro -mtune=generic -fno-pie")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -no-pie")
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
