# Source collection. Every folder's *.cpp belongs to its library; files named
# *_win32.cpp build only for Windows and *_posix.cpp only elsewhere, so a new
# class needs nothing but its two files.
set(KQ_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

function(kq_glob out)
  set(result)
  foreach(pattern ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${KQ_ROOT}/${pattern})
    list(APPEND result ${found})
  endforeach()
  if(WIN32)
    list(FILTER result EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER result EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Portable core: text, containers, platform layer, settings, engine, reports, log.
kq_glob(KQ_CORE_SOURCES core/*.cpp platform/*.cpp settings/*.cpp engine/*.cpp report/*.cpp shell/Log*.cpp)
# Window framework, shell windows and the application (Windows only).
kq_glob(KQ_GUI_SOURCES win/*.cpp shell/*.cpp)
list(FILTER KQ_GUI_SOURCES EXCLUDE REGEX "/shell/Log[^/]*\\.cpp$")
kq_glob(KQ_APP_SOURCES app/*.cpp)
kq_glob(KQ_CORE_TESTS tests/core/*.cpp tests/settings/*.cpp tests/engine/*.cpp tests/report/*.cpp tests/shell/*.cpp tests/platform/*.cpp)
# The fuzz targets' bodies run natively too, replaying the inputs kept in
# tests/fuzz (libFuzzer builds them into fuzzers in build/fuzz, cmake/Fuzz.cmake).
if(NOT WIN32)
  kq_glob(KQ_FUZZ_BODIES tests/fuzz/*.cpp)
  list(APPEND KQ_CORE_TESTS ${KQ_FUZZ_BODIES})
  list(FILTER KQ_FUZZ_BODIES EXCLUDE REGEX "Test\\.cpp$")
endif()
kq_glob(KQ_GUI_TESTS tests/win/*.cpp)
# The program's own windows tested in-process: every app source but the entry point.
kq_glob(KQ_APP_TESTS tests/app/*.cpp)
set(KQ_APP_PARTS ${KQ_APP_SOURCES})
list(FILTER KQ_APP_PARTS EXCLUDE REGEX "/app/Main\\.cpp$")
kq_glob(KQ_CLI_SOURCES cli/*.cpp)
kq_glob(KQ_CLI_TESTS tests/cli/*.cpp)
kq_glob(KQ_BENCH_SOURCES bench/*.cpp)
# The test driver (Windows only) and the end-to-end tests built on it: every
# tests/e2e/*.cpp is a test program of its own, run on a display of its own.
kq_glob(KQ_DRIVER_SOURCES tools/driver/*.cpp)
kq_glob(KQ_E2E_TESTS tests/e2e/*.cpp)
kq_glob(KQ_E2E_SUPPORT tests/e2e/support/*.cpp)

# Language packs and icons compiled into native builds as data.
file(GLOB KQ_LANG_PACKS CONFIGURE_DEPENDS ${KQ_ROOT}/resources/*.ini)
file(GLOB KQ_ICONS CONFIGURE_DEPENDS ${KQ_ROOT}/resources/*.ico)

# Tests find their fixtures here; Wine sees the Linux root as drive Z:.
get_filename_component(_kq_data ${KQ_ROOT}/tests/data ABSOLUTE)
if(WIN32)
  set(KQ_TEST_DATA_DIR "Z:${_kq_data}")
else()
  set(KQ_TEST_DATA_DIR "${_kq_data}")
endif()

# Each Windows variant runs its tests in a Wine prefix of its own, so the wide
# and narrow test programs never share a temp folder or a registry when CTest
# runs them side by side.
function(kq_isolate_wine test sfx)
  if(WIN32)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "KQ_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix${sfx}")
  endif()
endfunction()

option(KQ_VISUAL_STYLES "Ask for common controls version 6 (visual styles) in the manifests" OFF)

# Every Windows program carries a manifest and a version resource made from
# cmake/Version.cmake. Wide programs are long-path aware; the narrow ones
# pass paths through the ANSI calls, which the setting does not reach.
function(kq_program_resources target description wide)
  if(NOT WIN32)
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/generated/${target})
  set(KQ_MF_IDENTITY "${KQ_PRODUCT_NAME}.${target}")
  set(KQ_MF_DESCRIPTION "${description}")
  set(KQ_MF_EXTRA "")
  if(wide)
    string(APPEND KQ_MF_EXTRA
      "  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\">\n"
      "    <windowsSettings xmlns:ws2=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">\n"
      "      <ws2:longPathAware>true</ws2:longPathAware>\n"
      "    </windowsSettings>\n"
      "  </application>\n")
  endif()
  if(KQ_VISUAL_STYLES)
    string(APPEND KQ_MF_EXTRA
      "  <dependency>\n"
      "    <dependentAssembly>\n"
      "      <assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""
      " processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>\n"
      "    </dependentAssembly>\n"
      "  </dependency>\n")
  endif()
  configure_file(${KQ_ROOT}/resources/Program.manifest.in ${dir}/${target}.manifest @ONLY)

  set(KQ_RC_FILE "${target}.exe")
  set(KQ_RC_MANIFEST "${dir}/${target}.manifest")
  kq_rc_literal(KQ_RC_FILE_LITERAL "${target}.exe")
  kq_rc_literal(KQ_RC_NAME "${target}")
  kq_rc_literal(KQ_RC_DESCRIPTION "${description}")
  kq_rc_literal(KQ_RC_PUBLISHER "${KQ_PUBLISHER}")
  kq_rc_literal(KQ_RC_VERSION_TEXT "${KQ_VERSION_TEXT}")
  kq_rc_literal(KQ_RC_COPYRIGHT "${KQ_COPYRIGHT}")
  kq_rc_literal(KQ_RC_PRODUCT_NAME "${KQ_PRODUCT_NAME}")
  kq_rc_literal(KQ_RC_WEB_ADDRESS "${KQ_WEB_ADDRESS}")
  configure_file(${KQ_ROOT}/resources/Program.rc.in ${dir}/${target}.rc @ONLY)
  # windres reports no dependencies: rebuild when the manifest changes.
  set_source_files_properties(${dir}/${target}.rc PROPERTIES OBJECT_DEPENDS ${dir}/${target}.manifest)
  target_sources(${target} PRIVATE ${dir}/${target}.rc)
endfunction()

# The driver is one wide library for both builds: it reads the windows of a
# narrow program through the same wide calls, the system converting the texts.
function(kq_add_driver)
  if(NOT WIN32 OR NOT KQ_DRIVER_SOURCES)
    return()
  endif()
  add_library(kqdriver STATIC ${KQ_DRIVER_SOURCES})
  target_include_directories(kqdriver PUBLIC ${KQ_ROOT})
  target_compile_definitions(kqdriver PUBLIC UNICODE _UNICODE)
  target_link_libraries(kqdriver PUBLIC user32 kernel32 comctl32)
  # The console driver, for scripts and for finding names by hand.
  add_executable(kqdrive ${KQ_ROOT}/tools/kqdrive/Main.cpp)
  target_link_libraries(kqdrive PRIVATE kqdriver)
  target_link_options(kqdrive PRIVATE -municode)
  kq_program_resources(kqdrive "${KQ_PRODUCT_NAME} window driver" TRUE)
endfunction()

# The benchmarks' yardstick under Wine: a plain Win32 program that only
# opens and reads files (kq_bench run drives it from the native build).
function(kq_add_plain_reader)
  if(NOT WIN32 OR NOT EXISTS ${KQ_ROOT}/bench/plainread/Main.cpp)
    return()
  endif()
  add_executable(kq_plainread ${KQ_ROOT}/bench/plainread/Main.cpp)
  target_compile_definitions(kq_plainread PRIVATE UNICODE _UNICODE)
  target_link_options(kq_plainread PRIVATE -municode)
  kq_program_resources(kq_plainread "${KQ_PRODUCT_NAME} plain file reader (benchmark)" TRUE)
endfunction()

function(kq_add_variant sfx defs)
  if(sfx STREQUAL "")
    set(wide TRUE)
    set(build "")
  else()
    set(wide FALSE)
    set(build " (ANSI build)")
  endif()
  set(core kqcore${sfx})
  add_library(${core} STATIC ${KQ_CORE_SOURCES})
  target_include_directories(${core} PUBLIC ${KQ_ROOT} ${CMAKE_BINARY_DIR}/generated)
  target_compile_definitions(${core} PUBLIC ${defs})
  if(WIN32)
    target_link_libraries(${core} PUBLIC kernel32 user32 psapi comdlg32 shell32 ole32)
  endif()

  # Built-in resources for the portable core on POSIX: the language packs as
  # embedded byte arrays, read through the same resource functions.
  if(NOT WIN32)
    set(gen ${CMAKE_BINARY_DIR}/generated/EmbeddedResources${sfx}.cpp)
    add_custom_command(OUTPUT ${gen}
      COMMAND ${CMAKE_COMMAND} -DOUT=${gen} -DDIR=${KQ_ROOT}/resources -P ${KQ_ROOT}/cmake/EmbedResources.cmake
      DEPENDS ${KQ_LANG_PACKS} ${KQ_ROOT}/cmake/EmbedResources.cmake
      COMMENT "Embedding language packs")
    target_sources(${core} PRIVATE ${gen})
  else()
    set(rc ${KQ_ROOT}/resources/qvTarvik.rc)
    # windres reports no dependencies: rebuild the resources when a pack or an icon changes.
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${KQ_LANG_PACKS};${KQ_ICONS}")
  endif()

  if(KQ_CORE_TESTS)
    add_executable(kq_tests${sfx} ${KQ_CORE_TESTS})
    target_link_libraries(kq_tests${sfx} PRIVATE ${core} gtest gtest_main)
    if(WIN32)
      target_sources(kq_tests${sfx} PRIVATE ${rc})
    endif()
    target_compile_definitions(kq_tests${sfx} PRIVATE KQ_TEST_DATA="${KQ_TEST_DATA_DIR}"
                               KQ_FUZZ_DIR="${KQ_ROOT}/tests/fuzz")
    kq_program_resources(kq_tests${sfx} "${KQ_PRODUCT_NAME} core tests${build}" ${wide})
    add_test(NAME core_tests${sfx} COMMAND kq_tests${sfx})
    kq_isolate_wine(core_tests${sfx} "${sfx}")
  endif()

  if(KQ_CLI_SOURCES)
    add_executable(qvTarvikC${sfx} ${KQ_CLI_SOURCES})
    target_link_libraries(qvTarvikC${sfx} PRIVATE ${core})
    kq_program_resources(qvTarvikC${sfx} "${KQ_PRODUCT_NAME} console line counter${build}" ${wide})
    if(WIN32)
      target_sources(qvTarvikC${sfx} PRIVATE ${rc})
      target_link_libraries(qvTarvikC${sfx} PRIVATE shell32)
    endif()
    # End-to-end tests: they run the counter as a script would.
    if(KQ_CLI_TESTS)
      add_executable(kq_cli_tests${sfx} ${KQ_CLI_TESTS})
      target_link_libraries(kq_cli_tests${sfx} PRIVATE ${core} gtest gtest_main)
      add_dependencies(kq_cli_tests${sfx} qvTarvikC${sfx})
      kq_program_resources(kq_cli_tests${sfx} "${KQ_PRODUCT_NAME} console counter tests${build}" ${wide})
      if(WIN32)
        # the command line's splitting is checked against the system's own
        target_sources(kq_cli_tests${sfx} PRIVATE cli/Console_win32.cpp)
        target_link_libraries(kq_cli_tests${sfx} PRIVATE shell32)
        set(cli_exe "Z:$<TARGET_FILE:qvTarvikC${sfx}>")
      else()
        set(cli_exe "$<TARGET_FILE:qvTarvikC${sfx}>")
      endif()
      target_compile_definitions(kq_cli_tests${sfx} PRIVATE KQ_TEST_DATA="${KQ_TEST_DATA_DIR}" KQ_CLI_EXE="${cli_exe}")
      add_test(NAME cli_tests${sfx} COMMAND kq_cli_tests${sfx})
    endif()
  endif()

  add_executable(kq_bench${sfx} ${KQ_BENCH_SOURCES})
  target_link_libraries(kq_bench${sfx} PRIVATE ${core})
  kq_program_resources(kq_bench${sfx} "${KQ_PRODUCT_NAME} benchmarks${build}" ${wide})

  if(WIN32)
    set(gui kqgui${sfx})
    if(KQ_GUI_SOURCES)
      add_library(${gui} STATIC ${KQ_GUI_SOURCES})
      target_link_libraries(${gui} PUBLIC ${core} gdi32 comctl32 comdlg32 shell32 ole32 oleaut32 uuid)
    else()
      add_library(${gui} INTERFACE)
      target_link_libraries(${gui} INTERFACE ${core} gdi32 comctl32 comdlg32 shell32 ole32 oleaut32 uuid)
    endif()
    add_executable(qvTarvik${sfx} WIN32 ${KQ_APP_SOURCES} ${rc})
    target_link_libraries(qvTarvik${sfx} PRIVATE ${gui})
    kq_program_resources(qvTarvik${sfx} "${KQ_PRODUCT_NAME} source line counter${build}" ${wide})
    if(KQ_GUI_TESTS)
      add_executable(kq_gui_tests${sfx} ${KQ_GUI_TESTS} ${rc})
      target_link_libraries(kq_gui_tests${sfx} PRIVATE ${gui} gtest gtest_main)
      kq_program_resources(kq_gui_tests${sfx} "${KQ_PRODUCT_NAME} window tests${build}" ${wide})
      add_test(NAME gui_tests${sfx} COMMAND kq_gui_tests${sfx})
      # Window tests share one display, its pointer and its active window.
      set_tests_properties(gui_tests${sfx} PROPERTIES RESOURCE_LOCK kq_display TIMEOUT 300)
      kq_isolate_wine(gui_tests${sfx} "${sfx}")
    endif()
    if(KQ_APP_TESTS AND KQ_APP_PARTS)
      add_executable(kq_app_tests${sfx} ${KQ_APP_TESTS} ${KQ_APP_PARTS} ${rc})
      target_link_libraries(kq_app_tests${sfx} PRIVATE ${gui} gtest gtest_main)
      kq_program_resources(kq_app_tests${sfx} "${KQ_PRODUCT_NAME} program window tests${build}" ${wide})
      add_test(NAME app_tests${sfx} COMMAND kq_app_tests${sfx})
      set_tests_properties(app_tests${sfx} PROPERTIES RESOURCE_LOCK kq_display TIMEOUT 300)
      kq_isolate_wine(app_tests${sfx} "${sfx}")
    endif()
    # A small program that shows the window framework at work.
    if(EXISTS ${KQ_ROOT}/tools/demo/Demo.cpp)
      add_executable(kq_demo${sfx} WIN32 ${KQ_ROOT}/tools/demo/Demo.cpp ${rc})
      target_link_libraries(kq_demo${sfx} PRIVATE ${gui})
      kq_program_resources(kq_demo${sfx} "${KQ_PRODUCT_NAME} window framework demo${build}" ${wide})
    endif()
    kq_add_e2e("${sfx}" "${defs}")
    if(NOT wide)
      kq_add_locale_runs("${sfx}")
    endif()
  endif()
endfunction()

# The narrow build works in the system's ANSI code page, which Wine takes from
# the locale: its core and console-counter tests run once more in each
# built-in language's own locale, each locale in a Wine prefix of its own (a
# prefix keeps the code page it was made with). Each locale's runs start with
# a check that Wine gave that code page, so a locale missing on the machine
# fails them instead of testing the default code page a second time.
set(KQ_LOCALE_RUNS "932:ja_JP.UTF-8" "936:zh_CN.UTF-8" "950:zh_TW.UTF-8")
function(kq_add_locale_runs sfx)
  add_executable(kq_codepage${sfx} ${KQ_ROOT}/tools/codepage/Main.cpp)
  foreach(run ${KQ_LOCALE_RUNS})
    string(REPLACE ":" ";" run "${run}")
    list(GET run 0 page)
    list(GET run 1 locale)
    set(env "LANG=${locale}" "LC_ALL=${locale}" "KQ_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix${sfx}-${page}")
    set(check codepage${sfx}_${page})
    add_test(NAME ${check} COMMAND kq_codepage${sfx})
    set_tests_properties(${check} PROPERTIES ENVIRONMENT "${env}"
      PASS_REGULAR_EXPRESSION "ANSI code page: ${page}\\." FIXTURES_SETUP ${check})
    # The program's own windows too: each pack's main page is measured in
    # its own code page.
    foreach(pair "core_tests:kq_tests" "cli_tests:kq_cli_tests" "app_tests:kq_app_tests")
      string(REPLACE ":" ";" pair "${pair}")
      list(GET pair 0 name)
      list(GET pair 1 program)
      if(TARGET ${program}${sfx})
        add_test(NAME ${name}${sfx}_${page} COMMAND ${program}${sfx})
        set_tests_properties(${name}${sfx}_${page} PROPERTIES ENVIRONMENT "${env}" FIXTURES_REQUIRED ${check})
        if(name STREQUAL "app_tests")
          set_tests_properties(${name}${sfx}_${page} PROPERTIES RESOURCE_LOCK kq_display TIMEOUT 300)
        endif()
      endif()
    endforeach()
  endforeach()
  # The window program in Japanese under the Japanese code page: the texts its
  # windows show are the pack's, read back through the system (e2e-run gives
  # it a display and a Wine prefix of its own).
  set(e2e kq_e2e_OptionsTest${sfx})
  if(TARGET ${e2e})
    set(name e2e_OptionsTest${sfx}_932)
    add_test(NAME ${name} COMMAND ${KQ_ROOT}/tools/e2e-run $<TARGET_FILE:${e2e}>
             --gtest_filter=OptionsTest.TheWindowsInEnglishAndJapanese)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900 FIXTURES_REQUIRED codepage${sfx}_932
      ENVIRONMENT "LANG=ja_JP.UTF-8;LC_ALL=ja_JP.UTF-8;KQ_E2E_WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-e2e-${e2e}-932;KQ_E2E_ARTIFACTS=${CMAKE_BINARY_DIR}/e2e/${e2e}-932")
  endif()
endfunction()

# End-to-end tests of one build: each tests/e2e/NAME.cpp becomes the program
# kq_e2e_NAME<sfx>.exe and the test e2e_NAME<sfx>, which drives that build's
# programs (KQ_E2E_SUFFIX names it) from the outside. tools/e2e-run gives each
# its own X display and Wine prefix, so they run side by side with everything
# else and their real input reaches only their own windows.
function(kq_add_e2e sfx defs)
  if(NOT TARGET kqdriver OR NOT KQ_E2E_TESTS)
    return()
  endif()
  # A plain Win32 program with one control of each kind, for the driver's own test.
  set(target_src ${KQ_ROOT}/tests/e2e/target/DriveTarget.cpp)
  if(EXISTS ${target_src})
    add_executable(kq_drive_target${sfx} WIN32 ${target_src})
    target_compile_definitions(kq_drive_target${sfx} PRIVATE ${defs})
    target_link_libraries(kq_drive_target${sfx} PRIVATE user32 gdi32 comctl32 comdlg32 shell32 ole32)
    kq_program_resources(kq_drive_target${sfx} "${KQ_PRODUCT_NAME} driver test target${build}" ${wide})
  endif()
  set(programs)
  foreach(p kq_demo qvTarvik qvTarvikC kq_drive_target)
    if(TARGET ${p}${sfx})
      list(APPEND programs ${p}${sfx})
    endif()
  endforeach()
  foreach(src ${KQ_E2E_TESTS})
    get_filename_component(name ${src} NAME_WE)
    set(t kq_e2e_${name}${sfx})
    add_executable(${t} ${src} ${KQ_E2E_SUPPORT})
    target_link_libraries(${t} PRIVATE kqdriver gtest gtest_main)
    target_compile_definitions(${t} PRIVATE KQ_E2E_SUFFIX="${sfx}" KQ_TEST_DATA="${KQ_TEST_DATA_DIR}")
    kq_program_resources(${t} "${KQ_PRODUCT_NAME} end-to-end tests${build}" TRUE)
    if(programs)
      add_dependencies(${t} ${programs})
    endif()
    add_test(NAME e2e_${name}${sfx} COMMAND ${KQ_ROOT}/tools/e2e-run $<TARGET_FILE:${t}>)
    set_tests_properties(e2e_${name}${sfx} PROPERTIES TIMEOUT 900)
  endforeach()
endfunction()
