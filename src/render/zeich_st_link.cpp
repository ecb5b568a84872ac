#include "render/zeich_st_link.h"

ZeichStValues zeich_st_values;

void zeich_st_read() {}

void zeich_st_write() {}

void zeich_st_massstab_akt_set(int16_t mode) {
    zeich_st_values.massstab_akt = mode;
}

void zeich_st_values_reset() {
    zeich_st_values = ZeichStValues{};
}
