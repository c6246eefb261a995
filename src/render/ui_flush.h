#pragma once

namespace game {

struct UiBatch;
class IRenderDevice;

// Hands the batch's quads to the device in as few calls as the device
// allows, scaled by the batch's scale (into its scratch copy), with its
// pictures between them in the order they were added. The batch
// keeps its lists: only a reset empties them. A null device or an empty
// batch draws nothing.
void FlushUiBatch(UiBatch& batch, IRenderDevice* device);

}  // namespace game
