# picadex_add_fuzzer(NAME SOURCE LIBS... ) builds a libFuzzer harness and registers a bounded run
# over its seed corpus (fuzz/corpus/NAME) as a test labelled "fuzz".
set(PICADEX_FUZZ_SECONDS 30 CACHE STRING "Seconds each fuzzer runs in the test command")
function(picadex_add_fuzzer name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  picadex_warnings(${name})
  set(seeds ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/corpus-${name})
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
      sh -c "mkdir -p '${work}' && exec '$<TARGET_FILE:${name}>' -max_total_time=${PICADEX_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 '${work}' '${seeds}'")
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
