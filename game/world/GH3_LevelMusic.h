// The room's streamed music: the main player plays the room's track, the
// second player holds a track that other code starts when the room needs
// it. The track comes from the music stamps of the room's marker layer
// (the stamp in the lowest-numbered cell decides) and from a short list of
// built-in rooms with music of their own. A track is "NAME.ogg" in the audio
// bundle's "Music" folder.
//
// The main player's file name is the memory of what plays: a room with the
// same track plays on; a different track (or none) fades the old one out
// first. Clearing that name forces a reload.
//
// Main thread only.
#pragma once

class Music;

extern Music mainMUSIC;
extern Music altMUSIC;

// The longest the fade-out before a track change is waited for, in
// milliseconds: twice the fade, so that a fade that never finishes cannot
// hold the room entry.
constexpr long kMusicFadeWaitMs = 1000;

void SetLevelMusic();
