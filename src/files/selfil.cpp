#include "files/selfil.h"

bool selfil_route_chosen(int) {
    return false;
}
