// Decoded pictures kept for reuse: while keeping is on (a game keeps it on
// from its first room to its end), a picture drawn again, such as a piece
// set or a sky that the next room shares, is not decoded again. Pictures
// are matched by their bytes, so a picture changed under the same name is
// decoded anew; one that cannot be decoded is never kept, and fails (and
// is reported by its caller) at every draw as before. The kept pixels stay
// within a budget, the least recently drawn going first. Main thread only.
#pragma once

#include <cstddef>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_PictureCodec.h"

// The bytes of decoded pixels kept at most.
constexpr size_t kKeptPictureBudget = size_t(64) << 20;

// On: pictures decoded from now on are kept. Off: every kept picture is
// let go and later ones are not kept.
void KeepDecodedPictures(bool keep);
// The bytes of pixels kept now.
size_t KeptPictureBytes();

// The picture's pixels: the kept ones of a picture with these bytes, or
// decoded now (into *scratch when they are not kept). Null, with the
// codec's error in *err, when the picture is null or cannot be decoded.
// What is answered holds until the next call.
const DecodedPicture* DecodeKeptPicture(Picture** picture, DecodedPicture* scratch, OSErr* err);
