# Run by CPack once the files are in place and stripped, before the zip or
# the installer is made. The installer keeps each file's time: with
# SOURCE_DATE_EPOCH set (make release) every file gets the commit's, so
# that the installer is the same bytes each time. Then the program is
# signed, when a certificate is given (tools/sign-windows).
file(GLOB_RECURSE staged ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
if(NOT "$ENV{FOUNTAIN_SIGN_CERT}" STREQUAL "")
  foreach(program ${staged})
    if(program MATCHES "/particle-fountain\\.exe$")
      execute_process(COMMAND ${CPACK_PF_SIGN} ${program} RESULT_VARIABLE signed)
      if(NOT signed EQUAL 0)
        message(FATAL_ERROR "could not sign ${program}")
      endif()
    endif()
  endforeach()
endif()
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "" AND staged)
  execute_process(COMMAND touch -d @$ENV{SOURCE_DATE_EPOCH} ${staged})
endif()
