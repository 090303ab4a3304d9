# Build step (cmake -P): makes the release file MV_FILE from the unsigned executable
# MV_UNSIGNED, as MV_SETTINGS says: signed with MORVALEN_SIGN_PKCS12 or by MORVALEN_SIGN_COMMAND,
# with the detached signature from MORVALEN_SIGNATURE_DIR attached, or copied unchanged. A
# signature counts only once verified (verify_signature.cmake). The file is written beside
# MV_FILE and renamed over it when complete, with the unsigned file's mode; on any failure
# MV_FILE is deleted, so that no unsigned or badly signed file is taken for a signed one.
cmake_minimum_required(VERSION 3.20)
include("${MV_SETTINGS}")
include("${CMAKE_CURRENT_LIST_DIR}/verify_signature.cmake")

get_filename_component(name "${MV_FILE}" NAME)
set(partial "${MV_FILE}.signing")
file(REMOVE "${partial}" "${MV_FILE}")

# fail(<text>...): the parts are joined into one message.
function(fail)
  string(JOIN "" text ${ARGV})
  file(REMOVE "${partial}" "${MV_FILE}")
  message(FATAL_ERROR "${text}\n${name} was deleted; it is built again once this is put right.")
endfunction()

function(require_file variable path)
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    fail("Cannot sign ${name}: ${variable} is \"${path}\", which names no file.")
  endif()
endfunction()

if(MV_SIGN_WAY STREQUAL "")
  file(COPY_FILE "${MV_UNSIGNED}" "${partial}")
  file(RENAME "${partial}" "${MV_FILE}")
  return()
endif()

if(NOT MORVALEN_SIGN_CA_FILE STREQUAL "")
  require_file(MORVALEN_SIGN_CA_FILE "${MORVALEN_SIGN_CA_FILE}")
endif()
# An empty SOURCE_DATE_EPOCH is no date: the signature takes the time of signing.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
elseif(MV_SIGN_WAY MATCHES "^MORVALEN_SIGN_(PKCS12|COMMAND)$" AND NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  fail("Cannot sign ${name}: SOURCE_DATE_EPOCH is \"$ENV{SOURCE_DATE_EPOCH}\", not a number of seconds.")
endif()

if(MV_SIGN_WAY STREQUAL "MORVALEN_SIGN_PKCS12")
  require_file(MORVALEN_SIGN_PKCS12 "${MORVALEN_SIGN_PKCS12}")
  require_file(MORVALEN_SIGN_PASSWORD_FILE "${MORVALEN_SIGN_PASSWORD_FILE}")
  set(command "${MV_OSSLSIGNCODE}" sign -pkcs12 "${MORVALEN_SIGN_PKCS12}"
              -readpass "${MORVALEN_SIGN_PASSWORD_FILE}" -h sha256)
  if(NOT MORVALEN_SIGN_TIMESTAMP_URL STREQUAL "")
    list(APPEND command -ts "${MORVALEN_SIGN_TIMESTAMP_URL}")
  endif()
  # The signing time is the one date the signature holds: a release build fixes it.
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    list(APPEND command -time "$ENV{SOURCE_DATE_EPOCH}")
  endif()
  set(how "with MORVALEN_SIGN_PKCS12 (\"${MORVALEN_SIGN_PKCS12}\")")
elseif(MV_SIGN_WAY STREQUAL "MORVALEN_SIGN_COMMAND")
  set(how "with MORVALEN_SIGN_COMMAND")
elseif(MV_SIGN_WAY STREQUAL "MORVALEN_SIGNATURE_DIR")
  set(signature "${MORVALEN_SIGNATURE_DIR}/${name}.sig")
  foreach(needed "${signature}" "${MORVALEN_SIGNATURE_DIR}/SHA256SUMS")
    if(NOT EXISTS "${needed}")
      get_filename_component(needed_name "${needed}" NAME)
      fail("Cannot attach a signature to ${name}: MORVALEN_SIGNATURE_DIR (\"${MORVALEN_SIGNATURE_DIR}\") "
           "holds no ${needed_name}.")
    endif()
  endforeach()
  set(command "${MV_OSSLSIGNCODE}" attach-signature -sigin "${signature}")
  set(how "from ${signature}")
endif()

if(MV_SIGN_WAY STREQUAL "MORVALEN_SIGN_COMMAND")
  # Expanded here, not copied first: a copy would split arguments with an escaped semicolon.
  execute_process(COMMAND ${MORVALEN_SIGN_COMMAND} "${MV_UNSIGNED}" "${partial}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
else()
  execute_process(COMMAND ${command} -in "${MV_UNSIGNED}" -out "${partial}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
endif()

if(MV_SIGN_WAY STREQUAL "MORVALEN_SIGN_PKCS12" AND output MATCHES "Wrong password|mac verify failure")
  fail("Cannot sign ${name}: the password in MORVALEN_SIGN_PASSWORD_FILE (\"${MORVALEN_SIGN_PASSWORD_FILE}\") "
       "does not open MORVALEN_SIGN_PKCS12 (\"${MORVALEN_SIGN_PKCS12}\").")
endif()
if(MV_SIGN_WAY STREQUAL "MORVALEN_SIGNATURE_DIR")
  # attach-signature also reports the digest the signature was made for; a mismatch is
  # named with both digests before the full verification below.
  string(REGEX MATCH "Current message digest *: *([0-9A-Fa-f]+)" found "${output}")
  set(signed_digest "${CMAKE_MATCH_1}")
  string(REGEX MATCH "Calculated message digest *: *([0-9A-Fa-f]+)" found "${output}")
  set(own_digest "${CMAKE_MATCH_1}")
  if(signed_digest AND own_digest AND NOT signed_digest STREQUAL own_digest)
    fail("The signature ${signature} was made for other bytes than this build's "
         "${name} (digest ${signed_digest}, this file's ${own_digest}): another commit, other "
         "inputs or another toolchain.")
  endif()
  if(NOT EXISTS "${partial}")
    fail("Cannot attach ${signature} to ${name}; osslsigncode says:\n${output}")
  endif()
elseif(NOT result EQUAL 0 OR NOT EXISTS "${partial}")
  fail("Cannot sign ${name} ${how}; it says:\n${output}")
endif()

mv_verify_signature("${partial}" "${MV_UNSIGNED}" problem)
if(problem)
  fail("The signature of ${name} made ${how} does not hold: ${problem}")
endif()
if(MV_SIGN_WAY STREQUAL "MORVALEN_SIGNATURE_DIR")
  file(SHA256 "${partial}" digest)
  file(STRINGS "${MORVALEN_SIGNATURE_DIR}/SHA256SUMS" listed REGEX " [ *]?${name}$")
  if(NOT listed MATCHES "^([0-9a-f]+) ")
    fail("${MORVALEN_SIGNATURE_DIR}/SHA256SUMS lists no ${name}.")
  elseif(NOT CMAKE_MATCH_1 STREQUAL digest)
    fail("The signed ${name} has the SHA-256 ${digest}, ${MORVALEN_SIGNATURE_DIR}/SHA256SUMS lists "
         "${CMAKE_MATCH_1}.")
  endif()
endif()

# The release file is as executable as the unsigned one.
execute_process(COMMAND chmod --reference=${MV_UNSIGNED} "${partial}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("Cannot give ${partial} the mode of ${MV_UNSIGNED}.")
endif()
file(RENAME "${partial}" "${MV_FILE}")
