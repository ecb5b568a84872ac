#include "tracks/zeich_pu.h"

void punkt_index_sync(int32_t, int32_t) {}
