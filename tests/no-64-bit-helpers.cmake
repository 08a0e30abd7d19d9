# Fails when an object file under OBJECTS calls one of the helpers for 64-bit arithmetic on 32-bit
# x86: libgcc's (the divisions, the zero and bit counts, multiplies, shifts, byte swaps, compares)
# and those of Microsoft's C runtime, which MSVC and clang-cl call (__aullshr, __allshl, __allshr,
# __aulldiv, __alldiv, __aullrem, __allrem, __aulldvrm, __alldvrm, __allmul).
#   cmake -DNM=i686-w64-mingw32-nm -DOBJECTS=DIR -P no-64-bit-helpers.cmake
file(GLOB_RECURSE objects "${OBJECTS}/*.obj")
if(NOT objects)
  message(FATAL_ERROR "no object files under ${OBJECTS}")
endif()
set(family "u?divdi3|u?moddi3|u?divmoddi4|ctzdi2|clzdi2|popcountdi2|ffsdi2|muldi3|ashldi3|ashrdi3|lshrdi3|bswapdi2|u?cmpdi2")
string(APPEND family "|aullshr|allsh[lr]|a(u)?ll(div|rem|dvrm)|allmul")
set(found "")
foreach(object IN LISTS objects)
  execute_process(COMMAND "${NM}" -u "${object}" OUTPUT_VARIABLE undefined COMMAND_ERROR_IS_FATAL ANY)
  # i686 names carry a leading underscore of their own: ___udivdi3 is __udivdi3.
  string(REGEX MATCHALL "__(${family})" helpers "${undefined}")
  if(helpers)
    list(REMOVE_DUPLICATES helpers)
    string(APPEND found "\n  ${object}: ${helpers}")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "64-bit arithmetic helpers called:${found}")
endif()
list(LENGTH objects count)
message(STATUS "${count} object files, none calls a 64-bit arithmetic helper")
