#pragma once
#include <string>

/// Renders the game's pictures offscreen, width × height pixels each, into the folder dir (made if
/// absent): every level at its start and with its truck parked in the finish, every panel of the game
/// UI shown as the game shows it, and the vehicle showroom; then "contact_sheet.png" with them all as
/// labelled thumbnails and "index.txt" naming each cell. Each picture comes from a fresh game on a
/// scratch save folder, so the player's own save is never touched. Returns the number of pictures;
/// throws naming what failed (a level that never settles is logged and skipped).
int RunGallery(const std::string& data_dir, const std::string& dir, int width, int height);
