# Warnings for every target of ours; errors only where asked (the test build turns them on), so a
# user's build with another compiler never stops on a new warning.
option(PICADEX_WERROR "Treat compiler warnings as errors" OFF)

function(picadex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wno-sign-conversion)
  if(PICADEX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports impossible overlaps inside std::string concatenation at -O3.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
