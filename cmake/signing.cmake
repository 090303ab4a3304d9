# Authenticode signatures of setup.exe and uninstall.exe. Each program is linked unsigned
# into unsigned/; a step of its own then makes the release file beside it: signed with the
# maker's key (a PKCS#12 file, or any signing command, e.g. for a key on a token), a published
# detached signature attached, or, by default, an unchanged copy. Every signature is verified
# before the file counts, and the step runs again whenever anything the signature depends on
# changes, so the setup always carries the uninstaller as it is signed now.

set(MORVALEN_SIGN_PKCS12 "" CACHE FILEPATH
    "PKCS#12 file with the code-signing key and certificate (empty: no signing with a key file)")
set(MORVALEN_SIGN_PASSWORD_FILE "" CACHE FILEPATH
    "File whose first line is the PKCS#12 file's password")
set(MORVALEN_SIGN_COMMAND "" CACHE STRING
    "Signing command (a list), run with the unsigned file and the signed file to write as its last two arguments")
set(MORVALEN_SIGN_TIMESTAMP_URL "" CACHE STRING
    "Time-stamping authority's address for MORVALEN_SIGN_PKCS12 (empty: no time stamp)")
set(MORVALEN_SIGN_CA_FILE "" CACHE FILEPATH
    "Certificates the signatures must chain to (empty: the root certificates the signature carries)")
set(MORVALEN_SIGNATURE_DIR "" CACHE PATH
    "Folder of detached signatures (uninstall.exe.sig, setup.exe.sig, SHA256SUMS) to attach (empty: none)")

# The way of signing is the one of these that is set; a value is compared as text, so that a
# command such as "false" is not taken for no command.
set(mv_ways "")
set(MV_SIGN_WAY "")
foreach(variable MORVALEN_SIGN_PKCS12 MORVALEN_SIGN_COMMAND MORVALEN_SIGNATURE_DIR)
  if(NOT "${${variable}}" STREQUAL "")
    list(APPEND mv_ways ${variable})
    set(MV_SIGN_WAY ${variable})
  endif()
endforeach()
list(LENGTH mv_ways mv_way_count)
if(mv_way_count GREATER 1)
  string(REPLACE ";" " and " mv_ways_text "${mv_ways}")
  set(mv_all both)
  if(mv_way_count GREATER 2)
    set(mv_all all)
  endif()
  message(FATAL_ERROR "${mv_ways_text} are ${mv_all} set: sign with a key file, with a command or "
                      "attach published signatures, only one of them.")
endif()
if(MV_SIGN_WAY STREQUAL "MORVALEN_SIGN_PKCS12" AND "${MORVALEN_SIGN_PASSWORD_FILE}" STREQUAL "")
  message(FATAL_ERROR "MORVALEN_SIGN_PKCS12 is set but MORVALEN_SIGN_PASSWORD_FILE is not: "
                      "name the file whose first line is the password.")
endif()

if(mv_ways)
  find_program(MV_OSSLSIGNCODE osslsigncode)
  find_program(MV_OPENSSL openssl)
  if(NOT MV_OSSLSIGNCODE OR NOT MV_OPENSSL)
    message(FATAL_ERROR "Signing needs osslsigncode and openssl (Debian packages osslsigncode, openssl).")
  endif()
endif()

# What the signing steps read: written at configure time, read by the scripts when the build runs.
set(MV_SIGNING_DIR ${CMAKE_BINARY_DIR}/signing)
set(mv_settings "")
foreach(variable MORVALEN_SIGN_PKCS12 MORVALEN_SIGN_PASSWORD_FILE MORVALEN_SIGN_COMMAND
                 MORVALEN_SIGN_TIMESTAMP_URL MORVALEN_SIGN_CA_FILE MORVALEN_SIGNATURE_DIR
                 MV_SIGN_WAY MV_OSSLSIGNCODE MV_OPENSSL)
  string(APPEND mv_settings "set(${variable} [==[${${variable}}]==])\n")
endforeach()
file(CONFIGURE OUTPUT ${MV_SIGNING_DIR}/settings.cmake CONTENT "${mv_settings}")

# Runs at every build and rewrites its stamp only when the settings, SOURCE_DATE_EPOCH or the
# content of a key, certificate or signature file changed: the release files depend on it.
set(MV_SIGNING_STAMP ${MV_SIGNING_DIR}/signature-inputs.txt)
add_custom_target(mv_signing_inputs
  COMMAND ${CMAKE_COMMAND} -DMV_SETTINGS=${MV_SIGNING_DIR}/settings.cmake -DMV_STAMP=${MV_SIGNING_STAMP}
          -P ${CMAKE_SOURCE_DIR}/cmake/signature_inputs.cmake
  BYPRODUCTS ${MV_SIGNING_STAMP}
  VERBATIM)

# The release file <name>.exe beside the build, made from <target>'s unsigned executable.
function(mv_release target name)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name}
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/unsigned)
  set(released ${CMAKE_BINARY_DIR}/${name}.exe)
  add_custom_command(OUTPUT ${released}
    COMMAND ${CMAKE_COMMAND} -DMV_SETTINGS=${MV_SIGNING_DIR}/settings.cmake
            -DMV_UNSIGNED=$<TARGET_FILE:${target}> -DMV_FILE=${released}
            -P ${CMAKE_SOURCE_DIR}/cmake/sign_file.cmake
    DEPENDS ${target} ${MV_SIGNING_STAMP} ${CMAKE_SOURCE_DIR}/cmake/sign_file.cmake
            ${CMAKE_SOURCE_DIR}/cmake/verify_signature.cmake
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${released})
  add_dependencies(${name} mv_signing_inputs)
endfunction()
