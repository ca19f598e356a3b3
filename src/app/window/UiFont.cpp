/*
 * Loads the first of three system fonts that exists and parses, at 32 pixels, and otherwise falls
 * back to ImGui's built-in font at 26.
 */
#include "app/window/UiFont.h"

#include <imgui.h>

#include <filesystem>
#include <system_error>

namespace sf {

ImFont* loadUiFont() {
  ImGuiIO& io = ImGui::GetIO();
  const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"};
  // With an error code, a path that cannot be checked counts as absent instead of throwing.
  std::error_code ec;
  for (const char* file : candidates) {
    if (std::filesystem::is_regular_file(file, ec)) {
      if (ImFont* f = io.Fonts->AddFontFromFileTTF(file, 32.0f)) return f;
    }
  }
  ImFontConfig cfg;
  cfg.SizePixels = 26.0f;
  return io.Fonts->AddFontDefault(&cfg);
}

}  // namespace sf
