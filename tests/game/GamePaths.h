// Where this build tree keeps the game binary, gh3sim and the sample data set.
#pragma once

extern const char* const kGameBinary;
extern const char* const kGameDataDir;
extern const char* const kSimBinary;
