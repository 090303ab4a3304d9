# mv_verify_signature(<signed> <unsigned> <out>): checks the Authenticode signature of <signed>
# and sets <out> to what is wrong, or to "" when it holds: <signed> is exactly <unsigned> with a
# signature added; the signature is one SHA-256 Authenticode signature over those bytes; its
# signer's certificate is for code signing and was valid at the signing time (the time stamp's,
# when it has one, which is checked too); and it chains to MORVALEN_SIGN_CA_FILE, or, without
# one, to a root certificate the signature itself carries. Needs MV_OSSLSIGNCODE and MV_OPENSSL.

# mv_epoch(<date> <out>): seconds since 1970 of a date as openssl prints it
# ("Dec 13 04:53:31 2026 GMT"), or "" when it cannot be read.
function(mv_epoch date out)
  execute_process(COMMAND date -u -d "${date}" +%s OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE result ERROR_QUIET)
  if(NOT result EQUAL 0)
    set(epoch "")
  endif()
  set(${out} "${epoch}" PARENT_SCOPE)
endfunction()

# mv_match(<regex> <text> <out>): <out> is what the first group of <regex> matched in <text>.
function(mv_match regex text out)
  string(REGEX MATCH "${regex}" found "${text}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# mv_date_outside(<when> <certificate> <not_before> <not_after> <out>): a signature dated by
# SOURCE_DATE_EPOCH at <when> outside its signer's certificate's validity cannot verify; <out> is
# the reason with both dates' origins and the fix, or "" when <when> lies inside.
function(mv_date_outside when certificate not_before not_after out)
  mv_epoch("${when}" at)
  mv_epoch("${not_before}" first)
  mv_epoch("${not_after}" last)
  set(text "")
  if(at AND first AND last AND (at LESS first OR at GREATER last))
    string(CONCAT text "it is dated SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH} (${when}, from the build's "
           "environment), and its signer's certificate ${certificate} (as the signature carries it) is valid "
           "only from ${not_before} until ${not_after}, so a signature dated then does not verify. ")
    if(at LESS first)
      string(CONCAT text "${text}Give SOURCE_DATE_EPOCH a time within that period, e.g. SOURCE_DATE_EPOCH=${first} "
             "(the certificate's first second, which every rebuild signed with this certificate can repeat), or "
             "leave it unset or empty to date the signature at the time of signing.")
    else()
      string(CONCAT text "${text}The certificate had expired by then: sign with one that was valid at that time.")
    endif()
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(mv_verify_signature signed unsigned out)
  set(scratch "${signed}.check")
  file(REMOVE_RECURSE "${scratch}")
  file(MAKE_DIRECTORY "${scratch}")
  set(problem "")
  set(run_output "")

  # run(<command>...): result in run_result, output in run_output.
  macro(run)
    execute_process(COMMAND ${ARGV} RESULT_VARIABLE run_result OUTPUT_VARIABLE run_output
                    ERROR_VARIABLE run_output)
  endmacro()

  run("${MV_OSSLSIGNCODE}" remove-signature -in "${signed}" -out "${scratch}/bare.exe")
  if(EXISTS "${scratch}/bare.exe")
    file(SHA256 "${scratch}/bare.exe" bare_digest)
    file(SHA256 "${unsigned}" unsigned_digest)
  endif()
  if(NOT EXISTS "${scratch}/bare.exe")
    set(problem "it carries no signature that can be taken off:\n${run_output}")
  elseif(NOT bare_digest STREQUAL unsigned_digest)
    string(CONCAT problem "without its signature it is not the program this build made (SHA-256 "
                  "${bare_digest}, the build's ${unsigned_digest}).")
  endif()

  if(NOT problem)
    if(NOT MORVALEN_SIGN_CA_FILE STREQUAL "")
      set(anchors "${MORVALEN_SIGN_CA_FILE}")
    else()
      set(anchors "${scratch}/carried.pem")
      run("${MV_OSSLSIGNCODE}" extract-signature -pem -in "${signed}" -out "${scratch}/signature.pem")
      if(run_result EQUAL 0)
        run("${MV_OPENSSL}" pkcs7 -in "${scratch}/signature.pem" -print_certs -out "${anchors}")
      endif()
      if(NOT run_result EQUAL 0)
        set(problem "its certificates cannot be read:\n${run_output}")
      endif()
    endif()
  endif()

  if(NOT problem)
    set(verify "${MV_OSSLSIGNCODE}" verify -in "${signed}" -CAfile "${anchors}" -TSA-CAfile "${anchors}")
    run(${verify})
    # The certificates are judged at the time of signing: the time stamp's, else the signer's claim.
    set(when "")
    if(run_output MATCHES "Timestamp time: *([A-Z][a-z][a-z] [ 0-9][0-9] [0-9:]+ [0-9]+ GMT)")
      set(when "${CMAKE_MATCH_1}")
      set(when_from "the time stamp's")
    elseif(run_output MATCHES "Signing time: *([A-Z][a-z][a-z] [ 0-9][0-9] [0-9:]+ [0-9]+ GMT)")
      set(when "${CMAKE_MATCH_1}")
      if(MV_SIGN_WAY STREQUAL "MORVALEN_SIGNATURE_DIR")
        set(when_from "the signing time the attached signature carries")
      elseif(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(when_from "SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH} from the build's environment")
      else()
        set(when_from "the time of signing: SOURCE_DATE_EPOCH is unset")
      endif()
    endif()
    # The signer's certificate and its validity, as the signature carries it.
    string(FIND "${run_output}" "Signer's certificate:" signer_at)
    if(signer_at LESS 0)
      set(signer_at 0)
    endif()
    string(SUBSTRING "${run_output}" ${signer_at} -1 signer_part)
    mv_match("Subject: ([^\n]*)" "${signer_part}" certificate)
    mv_match("notBefore : ([^\n]*)" "${signer_part}" not_before)
    mv_match("notAfter : ([^\n]*)" "${signer_part}" not_after)
    if(when)
      mv_epoch("${when}" epoch)
      if(NOT epoch STREQUAL "")
        run(${verify} -time ${epoch})
      else()
        set(problem "its signing time \"${when}\" cannot be read.")
      endif()
    else()
      set(problem "it names no signing time:\n${run_output}")
    endif()
  endif()

  if(NOT problem)
    mv_match("Current message digest *: *([0-9A-F]+)" "${run_output}" signed_digest)
    mv_match("Calculated message digest *: *([0-9A-F]+)" "${run_output}" own_digest)
    mv_match("Number of verified signatures: *([0-9]+)" "${run_output}" count)
    if(run_output MATCHES "Unsupported Signer's certificate purpose")
      set(problem "its signer's certificate is not for code signing (no code-signing extended key usage).")
    elseif(run_output MATCHES "Timestamp time:" AND
           NOT run_output MATCHES "Timestamp Server Signature verification: ok")
      set(problem "its time stamp does not verify against ${anchors}.")
    elseif(NOT run_output MATCHES "Message digest algorithm  *: SHA256")
      set(problem "its digest is not SHA-256.")
    elseif(NOT signed_digest OR NOT signed_digest STREQUAL own_digest)
      set(problem "it was made for other bytes (digest ${signed_digest}, this file's ${own_digest}).")
    elseif(NOT run_result EQUAL 0 OR NOT count STREQUAL "1")
      if(NOT MORVALEN_SIGN_CA_FILE STREQUAL "")
        set(chain "MORVALEN_SIGN_CA_FILE (\"${MORVALEN_SIGN_CA_FILE}\")")
      else()
        set(chain "a root certificate it carries (or give MORVALEN_SIGN_CA_FILE)")
      endif()
      string(REGEX MATCHALL "[^\n]*(Error|error|Failed|failed)[^\n]*" errors "${run_output}")
      list(REMOVE_DUPLICATES errors)
      string(JOIN "\n" errors ${errors})
      set(outside "")
      if(when_from MATCHES "^SOURCE_DATE_EPOCH")
        mv_date_outside("${when}" "${certificate}" "${not_before}" "${not_after}" outside)
      endif()
      if(outside)
        set(problem "${outside}\n${errors}")
      else()
        string(CONCAT problem "it does not verify at its signing time ${when} (${when_from}) against ${chain}, "
               "and its signer's certificate ${certificate} is valid from ${not_before} until ${not_after} (as the "
               "signature carries it):\n${errors}")
      endif()
    endif()
  endif()

  file(REMOVE_RECURSE "${scratch}")
  set(${out} "${problem}" PARENT_SCOPE)
endfunction()
