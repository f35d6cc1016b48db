# One libFuzzer program per fuzz target, kq_fuzz_<name>, all built by the
# target kq_fuzzers. The names match kqfuzz::kTargets and the folders of
# tests/fuzz/seeds and tests/fuzz/regressions.
set(KQ_FUZZ_TARGETS
  ini:FuzzIni ruleset:FuzzRuleSet classify:FuzzClassify cut:FuzzCut
  decode:FuzzDecode format:FuzzFormat rowtemplate:FuzzRowTemplate blocks:FuzzBlocks)

add_library(kqfuzzbodies STATIC ${KQ_FUZZ_BODIES})
target_link_libraries(kqfuzzbodies PUBLIC kqcore)
add_custom_target(kq_fuzzers)
foreach(pair ${KQ_FUZZ_TARGETS})
  string(REPLACE ":" ";" parts ${pair})
  list(GET parts 0 name)
  list(GET parts 1 fn)
  add_executable(kq_fuzz_${name} ${KQ_ROOT}/tests/fuzz/entry/FuzzEntry.cpp)
  target_compile_definitions(kq_fuzz_${name} PRIVATE KQ_FUZZ_TARGET=${fn})
  target_link_libraries(kq_fuzz_${name} PRIVATE kqfuzzbodies)
  target_link_options(kq_fuzz_${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(kq_fuzzers kq_fuzz_${name})
endforeach()
