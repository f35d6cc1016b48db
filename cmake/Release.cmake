# The release as users get it: the four programs with a README and an
# example language pack, as a portable zip and as a per-user installer, and
# the tests that meet them as a user would.
if(NOT WIN32 OR NOT TARGET qvTarvik OR NOT TARGET qvTarvikA OR NOT TARGET qvTarvikC OR NOT TARGET qvTarvikCA)
  return()
endif()

set(KQ_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(stage ${KQ_DIST_DIR}/stage)
set(gen ${CMAKE_BINARY_DIR}/generated/release)
set(KQ_ZIP ${KQ_DIST_DIR}/${KQ_PRODUCT_NAME}-${KQ_RELEASE}-win32.zip)
set(KQ_SETUP ${KQ_DIST_DIR}/${KQ_PRODUCT_NAME}-${KQ_RELEASE}-setup.exe)
set(packs EN-US JA-JP ZH-CN ZH-TW)
foreach(p ${packs})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KQ_ROOT}/resources/${p}.ini)
endforeach()

# Written only when the text differs, so that a new configuration does not
# rebuild the release.
function(kq_write_if_changed path text)
  file(WRITE ${path}.new "${text}")
  configure_file(${path}.new ${path} COPYONLY)
  file(REMOVE ${path}.new)
endfunction()

# The user's README, with CRLF line breaks for Notepad.
string(REPLACE "\\n" "\n" KQ_COPYRIGHT_TEXT "${KQ_COPYRIGHT_NOTICE}")
configure_file(${KQ_ROOT}/release/README.txt ${gen}/README.txt @ONLY NEWLINE_STYLE CRLF)

# The example language pack: the English pack with a note on how to make a
# pack of it, under a name the program does not list (it lists Lang\*.ini).
# The note follows LangName, which must stay at the top of a pack.
file(READ ${KQ_ROOT}/resources/EN-US.ini pack)
# The [Setup] section and its comment are the installer's, not a pack's.
string(FIND "${pack}" "\n; Texts of the installer" cut)
if(cut LESS 0)
  string(FIND "${pack}" "\n[Setup]" cut)
endif()
if(cut GREATER 0)
  string(SUBSTRING "${pack}" 0 ${cut} pack)
  string(APPEND pack "\n")
endif()
file(READ ${KQ_ROOT}/release/example-note.txt note)
if(NOT pack MATCHES "^\\[Lang\\]\nLangName=[^\n]*\n")
  message(FATAL_ERROR "resources/EN-US.ini must begin with [Lang] and LangName")
endif()
string(LENGTH "${CMAKE_MATCH_0}" head)
string(SUBSTRING "${pack}" 0 ${head} first)
string(SUBSTRING "${pack}" ${head} -1 rest)
string(REPLACE "\n" "\r\n" example "${first}${note}${rest}")
kq_write_if_changed(${gen}/example.ini.txt "${example}")

# The installer's texts, from the [Setup] section of each built-in pack.
set(nsh "; Generated from the [Setup] sections of resources/*.ini.\n")
foreach(p ${packs})
  file(READ ${KQ_ROOT}/resources/${p}.ini text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  if(NOT text MATCHES "\n\\[Setup\\]\n(.*)$")
    message(FATAL_ERROR "resources/${p}.ini has no [Setup] section")
  endif()
  string(REGEX MATCHALL "(^|\n)[A-Za-z]+=[^\n]*" entries "${CMAKE_MATCH_1}")
  if(p STREQUAL "EN-US")
    set(lang LANG_ENGLISH)
  elseif(p STREQUAL "JA-JP")
    set(lang LANG_JAPANESE)
  elseif(p STREQUAL "ZH-CN")
    set(lang LANG_SIMPCHINESE)
  else()
    set(lang LANG_TRADCHINESE)
  endif()
  foreach(e ${entries})
    string(STRIP "${e}" e)
    string(REGEX MATCH "^([A-Za-z]+)=(.*)$" e "${e}")
    set(value "${CMAKE_MATCH_2}")
    string(REPLACE "$" "$$" value "${value}")
    string(REPLACE "\"" "$\\\"" value "${value}")
    string(REPLACE "<semicolon>" ";" value "${value}")
    string(APPEND nsh "LangString Setup${CMAKE_MATCH_1} \${${lang}} \"${value}\"\n")
  endforeach()
endforeach()
kq_write_if_changed(${gen}/setup-texts.nsh "${nsh}")

# What the installer script takes from the build.
function(kq_nsis_define out name value)
  string(REPLACE "$" "$$" value "${value}")
  string(REPLACE "\"" "$\\\"" value "${value}")
  set(${out} "${${out}}!define ${name} \"${value}\"\n" PARENT_SCOPE)
endfunction()
set(defs "; Generated from cmake/Version.cmake and cmake/Release.cmake.\n")
kq_nsis_define(defs PRODUCT "${KQ_PRODUCT_NAME}")
kq_nsis_define(defs PUBLISHER "${KQ_PUBLISHER}")
kq_nsis_define(defs URL "${KQ_WEB_ADDRESS}")
kq_nsis_define(defs VERSION_TEXT "${KQ_VERSION_TEXT}")
kq_nsis_define(defs VERSION_DOTTED "${KQ_VERSION_DOTTED}")
kq_nsis_define(defs VERSION_MAJOR "${KQ_VERSION_MAJOR}")
kq_nsis_define(defs VERSION_MINOR "${KQ_VERSION_MINOR}")
kq_nsis_define(defs RELEASE "${KQ_RELEASE}")
kq_nsis_define(defs COPYRIGHT "${KQ_COPYRIGHT}")
kq_nsis_define(defs STAGE "${stage}")
kq_nsis_define(defs OUTFILE "${KQ_SETUP}")
# The program's own icon for the installer, once the program has one.
file(GLOB program_icon CONFIGURE_DEPENDS ${KQ_ROOT}/resources/icon101*.ico)
if(program_icon)
  list(GET program_icon 0 program_icon)
  kq_nsis_define(defs ICON "${program_icon}")
endif()
kq_write_if_changed(${gen}/setup-defines.nsh "${defs}")

# The user's guide and its pictures, under guide\ (the pictures where the
# guide's links find them). The installer takes and removes them by name.
set(guide_md ${KQ_ROOT}/docs/guide.md)
file(GLOB guide_images CONFIGURE_DEPENDS ${KQ_ROOT}/docs/images/*.png)
list(SORT guide_images)
set(guide_nsh "; Generated from docs/images by cmake/Release.cmake.\n!macro GuideInstall\n")
string(APPEND guide_nsh "  SetOutPath \"$INSTDIR\\guide\"\n  File \"\${STAGE}\\guide\\guide.md\"\n")
string(APPEND guide_nsh "  SetOutPath \"$INSTDIR\\guide\\images\"\n")
set(guide_del "!macro GuideUninstall\n  Delete \"$INSTDIR\\guide\\guide.md\"\n")
set(guide_staged ${stage}/guide/guide.md)
set(guide_copy COMMAND ${CMAKE_COMMAND} -E copy ${guide_md} ${stage}/guide/guide.md)
foreach(img ${guide_images})
  get_filename_component(name ${img} NAME)
  list(APPEND guide_staged ${stage}/guide/images/${name})
  list(APPEND guide_copy COMMAND ${CMAKE_COMMAND} -E copy ${img} ${stage}/guide/images/${name})
  string(APPEND guide_nsh "  File \"\${STAGE}\\guide\\images\\${name}\"\n")
  string(APPEND guide_del "  Delete \"$INSTDIR\\guide\\images\\${name}\"\n")
endforeach()
string(APPEND guide_nsh "!macroend\n${guide_del}  RMDir \"$INSTDIR\\guide\\images\"\n  RMDir \"$INSTDIR\\guide\"\n!macroend\n")
kq_write_if_changed(${gen}/guide-files.nsh "${guide_nsh}")

# The files as they ship: the programs without their symbol tables.
set(programs qvTarvik qvTarvikA qvTarvikC qvTarvikCA)
set(staged)
set(strip_cmds)
foreach(t ${programs})
  list(APPEND staged ${stage}/${t}.exe)
  list(APPEND strip_cmds COMMAND ${CMAKE_STRIP} -o ${stage}/${t}.exe $<TARGET_FILE:${t}>)
endforeach()
list(APPEND staged ${stage}/README.txt ${stage}/Lang/example.ini.txt ${guide_staged})
# The same files by their names in the zip and the installed folder.
string(REPLACE "${stage}/" "" shipped "${staged}")
add_custom_command(OUTPUT ${staged}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/Lang ${stage}/guide/images
  ${strip_cmds}
  ${guide_copy}
  COMMAND ${CMAKE_COMMAND} -E copy ${gen}/README.txt ${stage}/README.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${gen}/example.ini.txt ${stage}/Lang/example.ini.txt
  DEPENDS ${programs} ${gen}/README.txt ${gen}/example.ini.txt ${guide_md} ${guide_images}
  COMMENT "Staging the release files")
set(dist_outputs ${staged})

find_program(KQ_ZIP_TOOL zip)
find_program(KQ_MAKENSIS makensis)
if(KQ_ZIP_TOOL)
  add_custom_command(OUTPUT ${KQ_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${KQ_ZIP}
    COMMAND ${KQ_ZIP_TOOL} -q -X -9 ${KQ_ZIP} ${shipped}
    WORKING_DIRECTORY ${stage}
    DEPENDS ${staged}
    COMMENT "Packing ${KQ_ZIP}")
  list(APPEND dist_outputs ${KQ_ZIP})
else()
  message(WARNING "zip not found (scripts/setup installs it): no portable zip and no test of it")
endif()
if(KQ_MAKENSIS)
  set(nsi ${KQ_ROOT}/release/qvTarvik.nsi)
  add_custom_command(OUTPUT ${KQ_SETUP}
    COMMAND ${KQ_MAKENSIS} -V2 -NOCD "-DDEFINES=${gen}/setup-defines.nsh" "-DLANGTEXTS=${gen}/setup-texts.nsh"
      "-DGUIDEFILES=${gen}/guide-files.nsh"
      ${nsi}
    DEPENDS ${staged} ${nsi} ${gen}/setup-defines.nsh ${gen}/setup-texts.nsh ${gen}/guide-files.nsh ${program_icon}
    COMMENT "Building ${KQ_SETUP}")
  list(APPEND dist_outputs ${KQ_SETUP})
else()
  message(WARNING "makensis not found (scripts/setup installs nsis): no installer and no test of it")
endif()
add_custom_target(kq_dist ALL DEPENDS ${dist_outputs})

# The version resources and manifests of the files as they ship.
add_executable(kq_release_tests ${KQ_ROOT}/tests/release/VersionResourceTest.cpp)
target_link_libraries(kq_release_tests PRIVATE gtest gtest_main version)
if(KQ_VISUAL_STYLES)
  set(styles 1)
else()
  set(styles 0)
endif()
target_compile_definitions(kq_release_tests PRIVATE UNICODE _UNICODE KQ_VISUAL_STYLES_ON=${styles}
  KQ_EXE_GUI=L"Z:${stage}/qvTarvik.exe" KQ_EXE_GUIA=L"Z:${stage}/qvTarvikA.exe"
  KQ_EXE_CLI=L"Z:${stage}/qvTarvikC.exe" KQ_EXE_CLIA=L"Z:${stage}/qvTarvikCA.exe")
kq_program_resources(kq_release_tests "${KQ_PRODUCT_NAME} release tests" TRUE)
add_dependencies(kq_release_tests kq_dist)
add_test(NAME release_version COMMAND kq_release_tests)
kq_isolate_wine(release_version "")

# The installer and the zip in a fresh Wine prefix, as a user meets them.
if(KQ_ZIP_TOOL AND KQ_MAKENSIS)
  # The window part waits for the main window to exist.
  if(EXISTS ${KQ_ROOT}/app/MainForm.cpp)
    set(window 1)
  else()
    set(window 0)
  endif()
  add_test(NAME release_install
    COMMAND ${KQ_ROOT}/tests/release/install-test.sh ${KQ_SETUP} ${KQ_ZIP} ${KQ_ROOT}/tests/data/run/tree
      ${CMAKE_BINARY_DIR}/release-test ${window} ${CMAKE_OBJDUMP} "${KQ_VERSION_TEXT}")
  set_tests_properties(release_install PROPERTIES TIMEOUT 600)
endif()
