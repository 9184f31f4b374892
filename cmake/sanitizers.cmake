# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer over the
# whole build.
set(SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined
               -fno-omit-frame-pointer)
add_compile_options(${SANITIZERS})
add_link_options(${SANITIZERS})

# SDL loads the GL, EGL and X11 libraries at run time and unloads them in
# SDL_Quit, taking the driver with them; LeakSanitizer then sees the
# driver's process-lifetime allocations with no module to name, so the
# suppressions in tests/lsan.supp cannot match them. Linking the same
# libraries in keeps them mapped until the leak check has run.
set(GL_RUNTIME_LIBS)
foreach(lib libGL.so.1 libEGL.so.1 libX11.so.6 libGLX_mesa.so.0 libEGL_mesa.so.0)
  string(MAKE_C_IDENTIFIER ${lib} var)
  find_library(PIN_${var} NAMES ${lib})
  if(NOT PIN_${var})
    message(FATAL_ERROR "${lib} not found: the sanitized build needs Mesa's run-time libraries")
  endif()
  list(APPEND GL_RUNTIME_LIBS ${PIN_${var}})
endforeach()
find_library(PIN_SWRAST NAMES swrast_dri.so PATH_SUFFIXES dri)
if(NOT PIN_SWRAST)
  message(FATAL_ERROR "swrast_dri.so not found: install libgl1-mesa-dri")
endif()
list(APPEND GL_RUNTIME_LIBS ${PIN_SWRAST})

# The driver lives in dri/ under a file name that is not its soname: give
# the loader a link by the soname to find it through.
execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${PIN_SWRAST}
                OUTPUT_VARIABLE dri_headers RESULT_VARIABLE objdump_status)
string(REGEX MATCH "SONAME +([^\n]+)" soname_line "${dri_headers}")
if(NOT objdump_status EQUAL 0 OR NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "cannot read the soname of ${PIN_SWRAST} with ${CMAKE_OBJDUMP}")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/gl-pins)
file(CREATE_LINK ${PIN_SWRAST} ${CMAKE_BINARY_DIR}/gl-pins/${CMAKE_MATCH_1} SYMBOLIC)
add_link_options(-Wl,--no-as-needed ${GL_RUNTIME_LIBS} -Wl,--as-needed
                 -Wl,-rpath,${CMAKE_BINARY_DIR}/gl-pins)
