# Run by CPack once the files are in place and stripped, before the zip or
# the installer is made: signs the program when a certificate is given.
if(NOT "$ENV{FOUNTAIN_SIGN_CERT}" STREQUAL "")
  file(GLOB_RECURSE programs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/particle-fountain.exe)
  foreach(program ${programs})
    execute_process(COMMAND ${CPACK_PF_SIGN} ${program} RESULT_VARIABLE signed)
    if(NOT signed EQUAL 0)
      message(FATAL_ERROR "could not sign ${program}")
    endif()
  endforeach()
endif()
