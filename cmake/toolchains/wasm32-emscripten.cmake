# WebAssembly with Emscripten (Debian: emscripten, whose system libraries
# come prebuilt, so it builds offline), for a web page and for Node.js:
#   make test-cross TARGET=wasm32-emscripten    make web
# The program is even-odd-quiz.js, a module that its host runs through the
# hooks of src/platform_web.cpp; the tests run under Node.js, the emulator
# of its row in ../targets.txt, the program's through web/run-node.mjs.
include(${CMAKE_CURRENT_LIST_DIR}/../QuizTargets.cmake)
quiz_target_row(wasm32-emscripten quiz_row)
find_program(QUIZ_NODE NAMES ${quiz_row_emulator} nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUIZ_NODE})

set(QUIZ_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Emscripten's folder, which holds cmake/Modules/Platform/Emscripten.cmake")
include(${QUIZ_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# emcc's JavaScript optimizer requires Debian's acorn from
# /usr/share/nodejs, where Debian's own Node.js looks; any other Node.js
# looks there only through NODE_PATH. Set here for what configuring runs,
# and for every compile and link of the build through the launchers.
set(QUIZ_NODE_MODULES /usr/share/nodejs CACHE PATH "Where emcc's JavaScript optimizer finds acorn (NODE_PATH)")
if(NOT "$ENV{NODE_PATH}" MATCHES "(^|:)${QUIZ_NODE_MODULES}(:|$)")
  if("$ENV{NODE_PATH}" STREQUAL "")
    set(ENV{NODE_PATH} "${QUIZ_NODE_MODULES}")
  else()
    set(ENV{NODE_PATH} "$ENV{NODE_PATH}:${QUIZ_NODE_MODULES}")
  endif()
endif()
set(CMAKE_CXX_COMPILER_LAUNCHER env "NODE_PATH=$ENV{NODE_PATH}")
set(CMAKE_CXX_LINKER_LAUNCHER env "NODE_PATH=$ENV{NODE_PATH}")

# C++ exceptions on, in everything built (GoogleTest too): a quiz_failure
# travels to the entry point as a throw. Emscripten leaves them off unless
# both the compile and the link ask.
set(CMAKE_CXX_FLAGS_INIT -fexceptions)
set(CMAKE_EXE_LINKER_FLAGS_INIT -fexceptions)

