# The browser build with an installed Emscripten (Debian's by default).
# Its optimiser needs Node.js modules that Debian keeps in its own folder,
# which a node that is not Debian's does not look in: the compiler and
# linker run with NODE_PATH set to FOUNTAIN_NODE_PATH.
set(FOUNTAIN_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Where Emscripten is installed")
set(FOUNTAIN_NODE_PATH /usr/share/nodejs CACHE PATH "Node.js modules Emscripten's tools need")
include(${FOUNTAIN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
foreach(lang C CXX)
  set(CMAKE_${lang}_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${FOUNTAIN_NODE_PATH})
  set(CMAKE_${lang}_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${FOUNTAIN_NODE_PATH})
endforeach()
