#pragma once

// What the page around the browser build does for the game (web/pre.js).
// Elsewhere these do nothing.
namespace sf::page {

// Opens the link in a new tab of the player's browser.
void openLink(const char* url);
// The profile folder changed: the page copies it to the browser's storage.
void profileCommitted();
// The game runs: the page keeps APP for its calls (Module.sfApp).
void started(void* app);
// The first frame is drawn: the page notes when (Module.sfFirstFrame, ms).
void firstFrame();
// The game could not start (no WebGL 2, say): the page says so.
void cannotStart();

}  // namespace sf::page
