# The program's name, version and maker: the one place the programs, their
# version resources, the console counter's --version and the release files
# take them from.
set(KQ_PRODUCT_NAME "qvTarvik")
set(KQ_PUBLISHER "The qvTarvik project")
# The maker's web address (also part of the program's shared-memory name, so
# it may not hold a backslash), the domain the version panel may follow
# links within, and the pages the panel falls back to: build settings, with
# reserved example addresses until the real ones are given.
set(KQ_WEB_ADDRESS "https://qvtarvik.example.org/" CACHE STRING "The maker's web address")
set(KQ_WEB_DOMAIN "qvtarvik.example.org" CACHE STRING "The domain the version panel may follow")
set(KQ_VERSION_URLS "https://qvtarvik.example.org/version.html;https://www.example.com/qvtarvik/version.html"
    CACHE STRING "The version panel's fallback addresses, separated by semicolons")
# Off: the version panel never loads the maker's page on its own (offline
# use, privacy); its ReShow button still loads it when the user asks.
option(KQ_VERSION_FETCH "Let the version panel load the maker's page on its own" ON)
if(KQ_VERSION_FETCH)
  set(KQ_VERSION_FETCH_FLAG 1)
else()
  set(KQ_VERSION_FETCH_FLAG 0)
endif()
if(KQ_WEB_ADDRESS MATCHES "\\\\")
  message(FATAL_ERROR "KQ_WEB_ADDRESS may not hold a backslash: ${KQ_WEB_ADDRESS}")
endif()
# The program's own version text, as the title bar and the about box show it.
set(KQ_VERSION_TEXT "Ver 1.00 build 20071205")
# A version resource holds four 16-bit numbers: the build date cannot be one.
set(KQ_VERSION_NUMBERS 1 0 0 0)

# "Ver 1.00 build 20071205" names the release files as 1.00.20071205: the
# version the user sees, with the build that tells two releases apart.
if(NOT KQ_VERSION_TEXT MATCHES "^Ver ([0-9]+\\.[0-9]+) build ([0-9]+)$")
  message(FATAL_ERROR "KQ_VERSION_TEXT must read \"Ver X.YY build DATE\": ${KQ_VERSION_TEXT}")
endif()
set(KQ_RELEASE "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
list(JOIN KQ_VERSION_NUMBERS "," KQ_VERSION_COMMAS)
list(JOIN KQ_VERSION_NUMBERS "." KQ_VERSION_DOTTED)
list(GET KQ_VERSION_NUMBERS 0 KQ_VERSION_MAJOR)
list(GET KQ_VERSION_NUMBERS 1 KQ_VERSION_MINOR)

# The copyright line is the English pack's notice (U_CopyRight), one line:
# its "\n" breaks become spaces, the empty line between its parts goes.
set(_kq_pack ${CMAKE_CURRENT_LIST_DIR}/../resources/EN-US.ini)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_kq_pack})
file(READ ${_kq_pack} _kq_text)
string(REGEX MATCHALL "\nU_CopyRight=" _kq_found "${_kq_text}")
list(LENGTH _kq_found _kq_count)
if(NOT _kq_count EQUAL 1 OR NOT _kq_text MATCHES "\nU_CopyRight=([^\r\n]*)")
  message(FATAL_ERROR "${_kq_pack} must hold exactly one U_CopyRight line")
endif()
set(KQ_COPYRIGHT_NOTICE "${CMAKE_MATCH_1}")
string(REGEX REPLACE "(\\\\n)+" " " _kq_notice "${KQ_COPYRIGHT_NOTICE}")
string(STRIP "${_kq_notice}" KQ_COPYRIGHT)

# C and resource-script string literals of the texts above.
function(kq_c_literal out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()
function(kq_rc_literal out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\"\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()
