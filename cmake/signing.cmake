# Authenticode signatures of setup.exe and uninstall.exe, made by osslsigncode right after
# each program is linked, so that the setup carries the signed uninstaller. Either the
# build signs with the maker's key, or it attaches signatures that the maker published
# (detached) to its own byte-identical executables; by default it signs nothing.

set(MORVALEN_SIGN_PKCS12 "" CACHE FILEPATH
    "PKCS#12 file with the code-signing key and certificate (empty: no signing with a key)")
set(MORVALEN_SIGN_PASSWORD_FILE "" CACHE FILEPATH
    "File whose first line is the PKCS#12 file's password")
set(MORVALEN_SIGN_TIMESTAMP_URL "" CACHE STRING
    "Time-stamping authority's address (empty: no time stamp)")
set(MORVALEN_SIGNATURE_DIR "" CACHE PATH
    "Folder of detached signatures (uninstall.exe.sig, setup.exe.sig) to attach (empty: none)")

if(MORVALEN_SIGN_PKCS12 AND MORVALEN_SIGNATURE_DIR)
  message(FATAL_ERROR "MORVALEN_SIGN_PKCS12 and MORVALEN_SIGNATURE_DIR are both set: "
                      "sign with a key or attach published signatures, not both.")
endif()
if(MORVALEN_SIGN_PKCS12 AND NOT MORVALEN_SIGN_PASSWORD_FILE)
  message(FATAL_ERROR "MORVALEN_SIGN_PKCS12 is set but MORVALEN_SIGN_PASSWORD_FILE is not: "
                      "name the file whose first line is the password.")
endif()

if(MORVALEN_SIGN_PKCS12 OR MORVALEN_SIGNATURE_DIR)
  find_program(MV_OSSLSIGNCODE osslsigncode)
  if(NOT MV_OSSLSIGNCODE)
    message(FATAL_ERROR "Signing needs osslsigncode (Debian package osslsigncode).")
  endif()
endif()

# Signs <target>'s executable in place after each link. The files themselves are checked
# when the build runs, so a key on removable media needs to be there only then.
function(mv_sign_after_link target)
  if(MORVALEN_SIGN_PKCS12)
    set(how -DMV_PKCS12=${MORVALEN_SIGN_PKCS12} -DMV_PASSWORD_FILE=${MORVALEN_SIGN_PASSWORD_FILE}
            -DMV_TIMESTAMP_URL=${MORVALEN_SIGN_TIMESTAMP_URL})
  elseif(MORVALEN_SIGNATURE_DIR)
    set(how -DMV_SIGNATURE_DIR=${MORVALEN_SIGNATURE_DIR})
  else()
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DMV_OSSLSIGNCODE=${MV_OSSLSIGNCODE} -DMV_FILE=$<TARGET_FILE:${target}>
            ${how} -P ${CMAKE_SOURCE_DIR}/cmake/sign_file.cmake
    VERBATIM)
endfunction()
