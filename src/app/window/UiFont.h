#pragma once

struct ImFont;

namespace sf {

// The face the window writes with, added to the current ImGui context's
// atlas: the layout checks measure text with the same one.
ImFont* loadUiFont();

}  // namespace sf
