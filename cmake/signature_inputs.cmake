# Build step (cmake -P): writes MV_STAMP, a summary of everything a signature depends on, and
# leaves the file untouched when nothing changed, so the release files are signed again exactly
# when the way of signing, SOURCE_DATE_EPOCH (empty counts as unset) or the content of a key,
# password, certificate or signature file changed.
cmake_minimum_required(VERSION 3.20)
include("${MV_SETTINGS}")

# file:<path>:<sha256> for a file, or the text itself for what names no file.
function(describe text out)
  if(EXISTS "${text}" AND NOT IS_DIRECTORY "${text}")
    file(SHA256 "${text}" digest)
    set(${out} "file:${text}:${digest}" PARENT_SCOPE)
  else()
    set(${out} "${text}" PARENT_SCOPE)
  endif()
endfunction()

set(lines "")
foreach(variable MORVALEN_SIGN_PKCS12 MORVALEN_SIGN_PASSWORD_FILE MORVALEN_SIGN_TIMESTAMP_URL
                 MORVALEN_SIGN_CA_FILE)
  describe("${${variable}}" value)
  list(APPEND lines "${variable}=${value}")
endforeach()
# A signing command's arguments that name files (a certificate, a PIN file) count by content.
foreach(argument IN LISTS MORVALEN_SIGN_COMMAND)
  describe("${argument}" value)
  list(APPEND lines "MORVALEN_SIGN_COMMAND+=${value}")
endforeach()
list(APPEND lines "MV_SIGN_WAY=${MV_SIGN_WAY}" "MORVALEN_SIGNATURE_DIR=${MORVALEN_SIGNATURE_DIR}")
if(MV_SIGN_WAY STREQUAL "MORVALEN_SIGNATURE_DIR")
  foreach(name uninstall.exe.sig setup.exe.sig SHA256SUMS)
    describe("${MORVALEN_SIGNATURE_DIR}/${name}" value)
    list(APPEND lines "signature file ${name}: ${value}")
  endforeach()
endif()
# The signing time of a signature made here; it means nothing to a copy or an attached signature.
if(MV_SIGN_WAY MATCHES "^MORVALEN_SIGN_(PKCS12|COMMAND)$")
  list(APPEND lines "SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH}")
endif()

string(JOIN "\n" text ${lines})
set(old "")
if(EXISTS "${MV_STAMP}")
  file(READ "${MV_STAMP}" old)
endif()
if(NOT old STREQUAL "${text}\n")
  file(WRITE "${MV_STAMP}" "${text}\n")
endif()
