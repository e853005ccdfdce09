// Laser beams: the six _LASER sprites fired in turn by laserTIMER, each
// growing from its emitter along its row until a stop piece of layer 7,
// then drawing its tail after it. A beam: action -1 idle, 305 shown (frame
// 1 the beam, frame 0 the end stub); facing its way; state 0 growing, 1
// shrinking; hSpeed the step (frame 1's width); cell and emitterPiece its
// emitter; index 0 or 1, the second beam 16 pixels lower.
//
// Main thread only.
#pragma once

// One logic tick of the timer and of every beam.
void MoveLasers();
