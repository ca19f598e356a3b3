# The SDL2 + OpenGL 3.3 + Dear ImGui window, added to the swordfight executable.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SF_SDL REQUIRED IMPORTED_TARGET sdl2 SDL2_mixer)
pkg_check_modules(SF_IMGUI REQUIRED IMPORTED_TARGET imgui)
find_package(OpenGL REQUIRED)

# Synthesized clips, written at build time; no recorded assets ship.
set(SF_GENERATED_AUDIO_DIR "${CMAKE_BINARY_DIR}/audio")
add_executable(sf_clipgen src/app/window/clipgen/clipgen.cpp src/app/window/ClipSynth.cpp)
target_include_directories(sf_clipgen PRIVATE src)
set(SF_CLIP_FILES)
foreach(kind hit block shield click music swing hurt death power win victory defeat blip thud footstep pickup fire
             frost shuriken slowmo dragon denied chime music_menu music_practise music_survival
             music_zombie music_boss)
  list(APPEND SF_CLIP_FILES "${SF_GENERATED_AUDIO_DIR}/${kind}.wav")
endforeach()
add_custom_command(OUTPUT ${SF_CLIP_FILES}
  COMMAND sf_clipgen "${SF_GENERATED_AUDIO_DIR}"
  DEPENDS sf_clipgen
  COMMENT "Synthesizing audio clips")
add_custom_target(sf_audio_clips DEPENDS ${SF_CLIP_FILES})

file(GLOB SF_WINDOW_SRC CONFIGURE_DEPENDS src/app/window/*.cpp)
target_sources(swordfight PRIVATE ${SF_WINDOW_SRC})
# Where the running game reads them: here, or in the page where
# cmake/web.cmake packs them.
if(NOT SF_GAME_AUDIO_DIR)
  set(SF_GAME_AUDIO_DIR ${SF_GENERATED_AUDIO_DIR})
endif()
target_compile_definitions(swordfight PRIVATE SF_HAVE_WINDOW=1
  SF_GENERATED_AUDIO_DIR="${SF_GAME_AUDIO_DIR}")
target_link_libraries(swordfight PRIVATE PkgConfig::SF_IMGUI PkgConfig::SF_SDL OpenGL::GL ${CMAKE_DL_LIBS})
add_dependencies(swordfight sf_audio_clips)

# The window tests also check the clip synthesis, the SDL audio device, the UI painter and
# the touch controls;
# their program is made later, by tests/, so this runs at the end.
function(sf_window_test_sources)
  if(TARGET test_window)
    target_sources(test_window PRIVATE ${CMAKE_SOURCE_DIR}/src/app/window/ClipSynth.cpp
                                       ${CMAKE_SOURCE_DIR}/src/app/window/FightFx.cpp
                                       ${CMAKE_SOURCE_DIR}/src/app/window/FigureRig.cpp
                                       ${CMAKE_SOURCE_DIR}/src/app/window/GlProgram.cpp
                                       ${CMAKE_SOURCE_DIR}/src/app/window/GlRenderer.cpp
                                       ${CMAKE_SOURCE_DIR}/src/app/window/HudOverlay.cpp
                                       ${CMAKE_SOURCE_DIR}/src/app/window/LayoutReport.cpp
                                       ${CMAKE_SOURCE_DIR}/src/app/window/MixLimiter.cpp
                                       ${CMAKE_SOURCE_DIR}/src/app/window/SceneIndex.cpp
                                       ${CMAKE_SOURCE_DIR}/src/app/window/SdlAudio.cpp
                                       ${CMAKE_SOURCE_DIR}/src/app/window/TouchControls.cpp
                                       ${CMAKE_SOURCE_DIR}/src/app/window/UiFont.cpp
                                       ${CMAKE_SOURCE_DIR}/src/app/window/UiPainter.cpp)
    target_link_libraries(test_window PRIVATE PkgConfig::SF_IMGUI PkgConfig::SF_SDL OpenGL::GL)
    target_compile_definitions(test_window PRIVATE SF_WINDOW_TESTS=1)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL sf_window_test_sources)
