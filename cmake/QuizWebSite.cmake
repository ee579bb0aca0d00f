# The web page, in an Emscripten build (make web, make test-web, make bench-web; make web-serve
# serves site/):
#
#   web-site        site/: index.html, the program (even-odd-quiz.js, its
#                   module inlined), the page's scripts, manifest and
#                   icons (web/), the terminal's files from npm, the
#                   licenses and the service worker (sw.js): a folder that
#                   opens from file:// and from any static host
#   web-test        the page's terminal line alone under Node.js
#                   (web/test/tty_test.mjs), then the page in headless
#                   Chromium against the native program QUIZ_NATIVE_PROGRAM
#                   (an environment variable) at a pseudo-terminal
#                   (web/test/browser_test.mjs; writes web-screenshot.png
#                   here), typed as a phone's soft keyboard types it
#                   (web/test/soft_keyboard_test.mjs), and on phones, with
#                   axe-core, and offline (web/test/phone_test.mjs; writes
#                   web-phone.png here)
#   web-bench       the page's figures (bench/web_page.mjs, bench/web_read_cost.mjs)
#
# The terminal's packages come from npm at build time, as web/package-lock.json
# pins them: its dependencies alone for the site (web-npm/), the test's tools
# too for the test (web-test-npm/).
find_program(QUIZ_NPM npm)
find_program(QUIZ_NODE NAMES node nodejs)

set(quiz_web ${PROJECT_SOURCE_DIR}/web)
set(quiz_site ${PROJECT_BINARY_DIR}/site)
configure_file(${quiz_web}/index.html.in ${PROJECT_BINARY_DIR}/web/index.html @ONLY)

# quiz_npm_ci(FOLDER COMMENT OPTIONS...): npm ci of web/'s lockfile in FOLDER,
# whose file `installed` marks it done.
function(quiz_npm_ci folder comment)
  file(MAKE_DIRECTORY ${folder})
  add_custom_command(OUTPUT ${folder}/installed
    COMMAND ${CMAKE_COMMAND} -E copy ${quiz_web}/package.json ${quiz_web}/package-lock.json ${folder}
    COMMAND ${QUIZ_NPM} ci --no-audit --no-fund --silent ${ARGN}
    COMMAND ${CMAKE_COMMAND} -E touch ${folder}/installed
    WORKING_DIRECTORY ${folder}
    DEPENDS ${quiz_web}/package.json ${quiz_web}/package-lock.json
    COMMENT ${comment}
    VERBATIM)
endfunction()
set(quiz_web_npm ${PROJECT_BINARY_DIR}/web-npm)
quiz_npm_ci(${quiz_web_npm} "npm ci: the terminal's packages" --omit=dev)
set(quiz_web_test_npm ${PROJECT_BINARY_DIR}/web-test-npm)
quiz_npm_ci(${quiz_web_test_npm} "npm ci: the terminal's packages and the browser test's tools")

# Each file of the site, and where it comes from: the project's own, the
# program, and npm's (which `installed` stands for); then the service worker,
# which lists them all.
set(quiz_xterm ${quiz_web_npm}/node_modules/@xterm)
set(quiz_site_sources ${PROJECT_BINARY_DIR}/web/index.html ${quiz_web}/tty.js ${quiz_web}/page.js
  ${quiz_web}/keyboard.js ${quiz_web}/unicode_widths.js
  ${quiz_web}/manifest.webmanifest ${quiz_web}/icon.svg ${quiz_web}/icon-192.png ${quiz_web}/icon-512.png
  ${PROJECT_SOURCE_DIR}/LICENSE)
set(quiz_site_files index.html tty.js page.js keyboard.js unicode_widths.js
  manifest.webmanifest icon.svg icon-192.png icon-512.png LICENSE
  even-odd-quiz.js xterm.js xterm.css addon-fit.js xterm.LICENSE addon-fit.LICENSE sw.js)
list(TRANSFORM quiz_site_files PREPEND ${quiz_site}/)
add_custom_command(OUTPUT ${quiz_site_files}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${quiz_site}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${quiz_site}
  COMMAND ${CMAKE_COMMAND} -E copy ${quiz_site_sources} $<TARGET_FILE:even-odd-quiz>
    ${quiz_xterm}/xterm/lib/xterm.js ${quiz_xterm}/xterm/css/xterm.css ${quiz_xterm}/addon-fit/lib/addon-fit.js ${quiz_site}
  COMMAND ${CMAKE_COMMAND} -E copy ${quiz_xterm}/xterm/LICENSE ${quiz_site}/xterm.LICENSE
  COMMAND ${CMAKE_COMMAND} -E copy ${quiz_xterm}/addon-fit/LICENSE ${quiz_site}/addon-fit.LICENSE
  COMMAND ${CMAKE_COMMAND} -DSITE=${quiz_site} -DTEMPLATE=${quiz_web}/sw.js.in -DQUIZ_VERSION=${PROJECT_VERSION}
    -P ${PROJECT_SOURCE_DIR}/cmake/QuizServiceWorker.cmake
  DEPENDS ${quiz_site_sources} even-odd-quiz ${quiz_web_npm}/installed ${quiz_web}/sw.js.in
    ${PROJECT_SOURCE_DIR}/cmake/QuizServiceWorker.cmake
  COMMENT "The web page: ${quiz_site}"
  VERBATIM)
add_custom_target(web-site DEPENDS ${quiz_site_files})

add_custom_target(web-test
  COMMAND ${QUIZ_NODE} ${quiz_web}/test/tty_test.mjs
  COMMAND ${QUIZ_NODE} ${quiz_web}/test/browser_test.mjs ${quiz_site} ${quiz_web_test_npm} ${PROJECT_BINARY_DIR}
  COMMAND ${QUIZ_NODE} ${quiz_web}/test/soft_keyboard_test.mjs ${quiz_site} ${quiz_web_test_npm}
  COMMAND ${QUIZ_NODE} ${quiz_web}/test/phone_test.mjs ${quiz_site} ${quiz_web_test_npm} ${PROJECT_BINARY_DIR}
  DEPENDS web-site ${quiz_web_test_npm}/installed
  USES_TERMINAL
  VERBATIM)

# The page's figures (make bench-web): the site's weight, the time to the
# first prompt beside the terminal alone, and what a read costs the program.
add_custom_target(web-bench
  COMMAND ${QUIZ_NODE} ${PROJECT_SOURCE_DIR}/bench/web_page.mjs ${quiz_site} ${quiz_web_test_npm}
  COMMAND ${QUIZ_NODE} ${PROJECT_SOURCE_DIR}/bench/web_read_cost.mjs $<TARGET_FILE:even-odd-quiz>
  DEPENDS web-site ${quiz_web_test_npm}/installed
  USES_TERMINAL
  VERBATIM)
