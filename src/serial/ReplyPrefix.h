#pragma once
// Judging a reply while it is still arriving.
#include <cstddef>
#include <cstdint>

namespace shared {

// True when the bytes received so far cannot begin a reply of this link, whatever follows:
// a wrong start byte, another marker, a length beyond the longest reply, or more bytes
// than the length announces. The exchange thread fails such a pass as garbled at once and
// only reads the line on until it is quiet.
bool CannotBecomeReply(const uint8_t* rx, size_t count, uint8_t marker);

}  // namespace shared
