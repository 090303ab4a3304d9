# Build step (cmake -P): gives MV_FILE its Authenticode signature in place, either made with
# the maker's key (MV_PKCS12, MV_PASSWORD_FILE, optional MV_TIMESTAMP_URL) or a published
# detached one from MV_SIGNATURE_DIR. The signed file is written beside the executable and
# renamed over it only when complete; on any failure the executable is deleted, so that
# no unsigned or half-signed file is taken for a signed one and the next build links and
# signs again.

get_filename_component(name "${MV_FILE}" NAME)
set(partial "${MV_FILE}.signing")
file(REMOVE "${partial}")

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

if(DEFINED MV_PKCS12)
  require_file(MORVALEN_SIGN_PKCS12 "${MV_PKCS12}")
  require_file(MORVALEN_SIGN_PASSWORD_FILE "${MV_PASSWORD_FILE}")
  set(command sign -pkcs12 "${MV_PKCS12}" -readpass "${MV_PASSWORD_FILE}" -h sha256)
  if(MV_TIMESTAMP_URL)
    list(APPEND command -ts "${MV_TIMESTAMP_URL}")
  endif()
  # The signing time is the one date the signature holds: a release build fixes it.
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    list(APPEND command -time "$ENV{SOURCE_DATE_EPOCH}")
  endif()
else()
  set(signature "${MV_SIGNATURE_DIR}/${name}.sig")
  if(NOT EXISTS "${signature}")
    fail("Cannot attach a signature to ${name}: MORVALEN_SIGNATURE_DIR (\"${MV_SIGNATURE_DIR}\") "
         "holds no ${name}.sig.")
  endif()
  set(command attach-signature -sigin "${signature}")
endif()

execute_process(COMMAND "${MV_OSSLSIGNCODE}" ${command} -in "${MV_FILE}" -out "${partial}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

if(DEFINED MV_PKCS12)
  if(output MATCHES "Wrong password|mac verify failure")
    fail("Cannot sign ${name}: the password in MORVALEN_SIGN_PASSWORD_FILE (\"${MV_PASSWORD_FILE}\") "
         "does not open MORVALEN_SIGN_PKCS12 (\"${MV_PKCS12}\").")
  elseif(NOT result EQUAL 0 OR NOT EXISTS "${partial}")
    fail("Cannot sign ${name} with MORVALEN_SIGN_PKCS12 (\"${MV_PKCS12}\"); osslsigncode says:\n${output}")
  endif()
else()
  # attach-signature also judges the certificate chain against the host's authorities,
  # which need not know the maker's; what decides here is whether the signature was
  # made for exactly these bytes.
  string(REGEX MATCH "Current message digest *: *([0-9A-Fa-f]+)" found "${output}")
  set(signed_digest "${CMAKE_MATCH_1}")
  string(REGEX MATCH "Calculated message digest *: *([0-9A-Fa-f]+)" found "${output}")
  set(own_digest "${CMAKE_MATCH_1}")
  if(NOT signed_digest OR NOT EXISTS "${partial}")
    fail("Cannot attach ${MV_SIGNATURE_DIR}/${name}.sig to ${name}; osslsigncode says:\n${output}")
  elseif(NOT signed_digest STREQUAL own_digest)
    fail("The signature ${MV_SIGNATURE_DIR}/${name}.sig was made for other bytes than this build's "
         "${name} (digest ${signed_digest}, this file's ${own_digest}): another commit, other "
         "inputs or another toolchain.")
  endif()
endif()

file(RENAME "${partial}" "${MV_FILE}")
