// The Edit Track frame of the drawing control panel.
#pragma once
#include <cstdint>

// Sets the frame's point scroll bar (maximum and value) when the frame exists.
void punkt_index_sync(int32_t max, int32_t value);
