// The headless back end's dialogs: nobody can see them, so each says on
// stderr what it shows, and the file choosers answer as cancelled.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/QN_PlatformDialogs.h"

// Writes the dialog's texts and buttons to stderr.
void HeadlessDescribeDialog(const DialogFrame& frame);
// Both say on stderr what was asked and answer empty (cancelled).
std::string HeadlessChooseFile(const std::vector<OSType>& types);
std::string HeadlessChooseNewFile(const std::string& promptUtf8, const std::string& nameUtf8);
