# Writes the page's service worker from its template: the files it keeps for a reload without
# the network, and a version made from their contents, so that every new build is a new worker
# whose copy replaces the old one.
# cmake -DDIR=<the page's build folder> -DTEMPLATE=<muralo-sw.js> -DFILES=<a,b,c> -P make_sw.cmake
string(REPLACE "," ";" files "${FILES}")
set(hashes "")
set(MURALO_WEB_FILES "")
foreach(f IN LISTS files)
  file(SHA256 "${DIR}/${f}" hash)
  string(APPEND hashes "${hash}")
  if(MURALO_WEB_FILES)
    string(APPEND MURALO_WEB_FILES ", ")
  endif()
  string(APPEND MURALO_WEB_FILES "'${f}'")
endforeach()
string(SHA256 MURALO_WEB_VERSION "${hashes}")
string(SUBSTRING "${MURALO_WEB_VERSION}" 0 16 MURALO_WEB_VERSION)
configure_file("${TEMPLATE}" "${DIR}/muralo-sw.js" @ONLY)
