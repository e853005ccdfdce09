// The game view's picture: the room's layers and every kind of object in a
// fixed order into buildPMAP, with the shadows, the status bar's flashes,
// the forest strip, the mirror and the frame rate.
//
// With "Enhanced FPS" every logic tick is followed by an in-between picture
// drawn half a move back; that picture shows the view as the tick's first
// camera step left it, the next picture the view after both. Only the
// drawing moves the level to the in-between view, and puts it back.
//
// Main thread only.
#pragma once

// Composes one picture. Called every displayed frame, after a room is
// rebuilt and while paused.
void DrawGameView();

// The logic tick's hooks for the drawing, in order: as it starts (move
// deltas cleared), after its first camera step (the in-between view kept),
// after its second (the hero's drawing state stepped, the move deltas
// copied for the in-between picture).
void StartTickForDrawing();
void KeepInBetweenView();
void EndTickForDrawing();
