# Writes a page's shell from its template with the page's folder script (page_files.js,
# minified) in place of the line that names it, so that the folder's database opens while the
# page's head is read, beside the program's download and compile, not once muralo.js has run.
# cmake -DTEMPLATE=<shell.html> -DSCRIPT=<page_files.min.js> -DOUT=<shell> -P make_shell.cmake
file(READ "${TEMPLATE}" shell)
file(READ "${SCRIPT}" script)
set(marker "<script src=\"page_files.js\"></script>")
string(FIND "${shell}" "${marker}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has no ${marker}")
endif()
string(STRIP "${script}" script)
string(REPLACE "${marker}" "<script>${script}</script>" shell "${shell}")
file(WRITE "${OUT}" "${shell}")
