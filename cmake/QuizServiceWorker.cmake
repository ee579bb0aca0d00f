# The web page's service worker, site/sw.js, from web/sw.js.in: the name of
# its cache carries the project's version and a hash of the site's files,
# and it lists each file of the site, as the folder holds them once the
# rest of the site is there. A script, run by the build
# (cmake/QuizWebSite.cmake):
#   cmake -DSITE=site -DTEMPLATE=web/sw.js.in -DQUIZ_VERSION=<version> -P QuizServiceWorker.cmake
file(GLOB files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(hashes "")
set(QUIZ_SITE_FILES "")
foreach(file IN LISTS files)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${hash}  ${file}\n")
  if(QUIZ_SITE_FILES)
    string(APPEND QUIZ_SITE_FILES ", ")
  endif()
  string(APPEND QUIZ_SITE_FILES "'${file}'")
endforeach()
string(SHA256 QUIZ_SITE_HASH "${hashes}")
string(SUBSTRING ${QUIZ_SITE_HASH} 0 16 QUIZ_SITE_HASH)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
