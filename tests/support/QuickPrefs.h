// The game's preferences for runs of the game binary in tests: "Show
// Intros" off, the other game options at their defaults and in their order.
#pragma once

#include <string>

// Writes them under root/config (the XDG_CONFIG_HOME of a TempHome's root).
void WriteQuickPrefs(const std::string& root);
