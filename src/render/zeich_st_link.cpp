#include "render/zeich_st_link.h"

ZeichStValues zeich_st_values;

void zeich_st_values_reset() {
    zeich_st_values = ZeichStValues{};
}
