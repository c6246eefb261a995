#pragma once

// The messages whose inbox record is not the message itself: the edits
// (32, 33, 34, 38) and the ones that carry a list. Each decoder checks the
// length against the count it reads and answers the message's size, so a
// relay sends exactly what was checked.

#include <cstddef>
#include <cstdint>

#include "net/messages.h"

namespace game::lan {

bool DecodeEdit(const uint8_t* datagram, size_t length, EditRecord& out, size_t& size);
bool DecodeContainer(const uint8_t* datagram, size_t length, ContainerRecord& out, size_t& size);
bool DecodeStallListing(const uint8_t* datagram, size_t length, StallListingRecord& out, size_t& size);
// The count is cut to 64 entries.
bool DecodeSculpture(const uint8_t* datagram, size_t length, SculptureRecord& out, size_t& size);
// A pose list: at most 8 records, all present.
bool DecodePlayerPoses(const uint8_t* datagram, size_t length, PlayerPoses& head, PoseRecord* records);

// The message of an edit record, for the senders and the tests: its bytes
// into `out` (room for 20) and its size.
size_t EncodeEdit(const EditRecord& edit, uint8_t type, uint8_t* out);

}  // namespace game::lan
