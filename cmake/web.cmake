# The browser build (emscripten): the game for the page and the headless
# runner for node. Configured by web/build, which passes the toolchain and the
# prefix of the libraries web/build-deps made (SF_WEB_DEPS).
set(SF_WEB_DEPS "" CACHE PATH "prefix of the WebAssembly libraries (web/build-deps)")
if(NOT SF_WEB_DEPS)
  message(FATAL_ERROR "the browser build needs -DSF_WEB_DEPS=<prefix made by web/build-deps>")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${SF_WEB_DEPS}")
list(PREPEND CMAKE_PREFIX_PATH "${SF_WEB_DEPS}")
# pkg-config sees the wasm prefix only, never the host's SDL2.
set(ENV{PKG_CONFIG_LIBDIR} "${SF_WEB_DEPS}/lib/pkgconfig:${SF_WEB_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The game uses Bullet's collision world only: web/build-deps builds no
# dynamics, so those two of the four libraries FindBullet asks for are the
# collision library again.
set(BULLET_DYNAMICS_LIBRARY "${SF_WEB_DEPS}/lib/libBulletCollision.a" CACHE FILEPATH "")
set(BULLET_SOFTBODY_LIBRARY "${SF_WEB_DEPS}/lib/libBulletCollision.a" CACHE FILEPATH "")

# No C++ exception is caught here (emscripten's default): the only ones the
# game catches are the command line's, which the page never has, and
# catching would cost every call a detour through JavaScript. The coroutine
# types come from <experimental/coroutine> in this libc++ (platform/coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-sALLOW_MEMORY_GROWTH=1)

# WebGL 2 (OpenGL ES 3.0) stands for desktop OpenGL in cmake/window.cmake.
add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_OPTIONS
  "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")

set(SF_HEADLESS_TARGET swordfight_headless)
set(SF_GAME_AUDIO_DIR /audio)  # where the page finds the synthesized clips
# The UI's font, where the window looks for it (fonts-dejavu-core).
set(SF_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

function(sf_web_targets)
  # Tools that run at build time, and the headless runner: node programs that
  # read and write the host's files.
  # Linked at -O1: binaryen's passes would take longer than they save.
  set(node_options -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -O1)
  add_executable(swordfight_headless ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
  target_link_libraries(swordfight_headless PRIVATE swordfight_runner)
  target_link_options(swordfight_headless PRIVATE ${node_options})
  if(TARGET sf_clipgen)
    target_link_options(sf_clipgen PRIVATE ${node_options})
  endif()

  # The page: swordfight.html with its .js, .wasm and .data (the content and
  # the clips, at /content and /audio).
  if(SF_WINDOW)
    set(web ${CMAKE_SOURCE_DIR}/web)
    file(GLOB_RECURSE content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
    set_target_properties(swordfight PROPERTIES SUFFIX ".html"
      LINK_DEPENDS "${web}/shell.html;${web}/pre.js;${web}/library-funcs.json;${content}")
    # -O2 at the link is within 1% of -O3's size, in half the time.
    target_link_options(swordfight PRIVATE -O2 -sENVIRONMENT=web -lidbfs.js -sMINIFY_HTML=0
      -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
      # What SDL's audio and timers call in JavaScript, as emscripten's own SDL port adds.
      # (from a file: their names start with a $ that no shell leaves alone).
      -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-funcs.json
      "SHELL:--shell-file ${web}/shell.html" "SHELL:--pre-js ${web}/pre.js"
      "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
      "SHELL:--preload-file ${SF_GENERATED_AUDIO_DIR}@${SF_GAME_AUDIO_DIR}"
      "SHELL:--preload-file ${SF_WEB_FONT}@${SF_WEB_FONT}")
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL sf_web_targets)
