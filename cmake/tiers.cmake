# The tiers of the number code: one list, from which the build's tiers, CASEGEN_SIMD's values and
# the tests' lists all come. Each entry is FOLDER:TARGETS, narrowest first within an instruction
# set: FOLDER is src/solver/FOLDER, TARGETS says which builds have it (x86: 32- and 64-bit x86;
# x86_64; arm64). The first of a build's tiers is its baseline, which every CPU it targets runs; a
# wider one brings its registry entry and run-time check in FOLDER/entry.cpp and its code in
# FOLDER/tier.cpp. "words" (plain 64-bit integers) is the baseline where no tier fits, and with
# CASEGEN_SIMD=OFF.
set(casegen_tier_list sse2:x86 avx2:x86 avx512:x86_64 neon:arm64)

# The tiers of a build for `target` (x86_32, x86_64, arm64 or other), narrowest first, into `var`.
function(casegen_tiers_for var target)
  set(tiers "")
  foreach(entry IN LISTS casegen_tier_list)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 tier)
    list(GET parts 1 targets)
    if(targets STREQUAL target OR (targets STREQUAL "x86" AND target MATCHES "^x86_(32|64)$"))
      list(APPEND tiers ${tier})
    endif()
  endforeach()
  if(NOT tiers)
    set(tiers words)
  endif()
  set(${var} ${tiers} PARENT_SCOPE)
endfunction()

# Every tier's name, for CASEGEN_SIMD.
set(casegen_tier_names "")
foreach(entry IN LISTS casegen_tier_list)
  string(REGEX REPLACE ":.*" "" tier "${entry}")
  list(APPEND casegen_tier_names ${tier})
endforeach()
