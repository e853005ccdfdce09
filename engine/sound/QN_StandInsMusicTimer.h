// Stand-in for the music timer, until it lands: shutting down sound stops
// it. The owning code's definition replaces this (delete this file pair and
// its include line).
#pragma once

// The music timer: there is none to stop.
void DisposeMusicProcess();
