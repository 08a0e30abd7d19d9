# Cross-builds for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu: the instruction set of
# Apple-silicon Macs and of Windows and Linux on ARM, where the number code runs on NEON (on words
# with CASEGEN_SIMD=OFF). char is unsigned in Linux's ABI for it, signed in Apple's and Windows'
# (the aarch64-signed-char preset builds with -fsigned-char). Static, so that qemu's aarch64 emulation
# (registered with binfmt_misc by tools/setup-qemu.sh) runs the programs with no ARM libraries
# installed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
