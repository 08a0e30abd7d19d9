# Fails when a casegen program links the C++ library's streams or locales, which it does not use
# (its files move by the platform layer) and which would bring their start-up and, in the Windows
# exe, most of its size; with OBJDUMP, also when a Windows exe needs a DLL beyond the system's, and
# with SIZE_LIMIT when the program is larger than that many bytes.
#   cmake -DNM=nm -DPROGRAM=FILE [-DOBJDUMP=objdump] [-DSIZE_LIMIT=BYTES] -P no-streams.cmake
execute_process(COMMAND "${NM}" -C "${PROGRAM}" OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "std::(__1::)?(basic_[io]?stream|basic_[io]?fstream|basic_streambuf|basic_filebuf|ios_base|locale)[^\n]*"
       streams "${symbols}")
if(streams)
  list(LENGTH streams count)
  list(SUBLIST streams 0 5 some)
  list(JOIN some "\n  " some)
  message(FATAL_ERROR "${PROGRAM} links the C++ library's streams (${count} symbols), such as:\n  ${some}")
endif()
if(OBJDUMP)
  execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\n]*" dlls "${headers}")
  list(TRANSFORM dlls REPLACE "DLL Name: " "")
  list(TRANSFORM dlls TOLOWER)
  list(REMOVE_ITEM dlls kernel32.dll msvcrt.dll user32.dll advapi32.dll)
  if(dlls)
    message(FATAL_ERROR "${PROGRAM} needs DLLs that Windows does not have by itself: ${dlls}")
  endif()
endif()
file(SIZE "${PROGRAM}" size)
if(SIZE_LIMIT AND size GREATER SIZE_LIMIT)
  message(FATAL_ERROR "${PROGRAM} is ${size} bytes, over ${SIZE_LIMIT}")
endif()
message(STATUS "${PROGRAM}: ${size} bytes, no C++ streams")
