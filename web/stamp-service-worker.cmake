# Writes SITE/sw.js from sw.js.in, its cache named by a hash of the site's
# files as built: the same files give the same name, any change another.
#   cmake -DSITE=... -DTEMPLATE=... -P stamp-service-worker.cmake
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(all "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} hash)
  string(APPEND all "${f} ${hash}\n")
endforeach()
string(SHA256 id "${all}")
string(SUBSTRING ${id} 0 16 FOUNTAIN_BUILD_ID)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
