/*
 * Computes note pitches from an output rate latched in errorSize on first use, and holds the music
 * mixer's song pointer and voices.
 */
#include "engine/sound/QN_StandInsMusic.h"

#include "engine/sound/QN_MixerSetup.h"

QNMBSong* activeSong = nullptr;
uint32_t errorSize = 0;
MixerChannel musicCHAN[4][4];

void BufferPlayer(int32_t) {}

int32_t GetNotePitch(int16_t note) {
    // Once nonzero, the latched rate stays, even if m_errorSize or s_errorSize changes.
    if (errorSize == 0)
        errorSize = m_errorSize != 0 ? m_errorSize : s_errorSize;
    if (errorSize == 0)
        return 0;
    // The equal-tempered semitones of one octave, to four places.
    static const double kRatio[24] = {0.5,    0.5297, 0.5612, 0.5946, 0.63,   0.6674,
                                      0.7071, 0.7491, 0.7937, 0.8409, 0.8909, 0.9439,
                                      1,      1.0595, 1.1224, 1.1892, 1.2599, 1.3348,
                                      1.4142, 1.4983, 1.5874, 1.6818, 1.7818, 1.8877};
    int32_t folded = note;
    int octaves = 0;
    // Note 84 folds to 60 with octaves 2, giving four times the rate.
    while (folded > 71) {
        folded -= 12;
        ++octaves;
    }
    while (folded < 48) {
        folded += 12;
        ++octaves;
    }
    // Extreme notes fold thousands of times; the cap keeps the shift defined.
    const double f = double(1u << (octaves > 30 ? 30 : octaves));
    const double ratio = kRatio[folded - 48];
    double pitch;
    if (folded < 60)
        pitch = double(errorSize) * ratio / f;
    else if (folded == 60)
        pitch = double(errorSize) * f;
    else
        pitch = double(errorSize) * ratio * f;
    // Saturates, since casting an out-of-range double is undefined.
    return pitch >= 2147483647.0 ? INT32_MAX : int32_t(pitch);
}

void StopSong(QNMBSong*, uint8_t) {
    activeSong = nullptr;
}
