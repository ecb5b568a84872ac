// The receiver identification reads the store's names through its hooks.
#include "receiver/rx_settings.h"
#include "waypoints/wayp_delete.h"
#include "waypoints/wayp_store.h"

void wayp_rx_hooks_install() {
    ReceiverHooks& r = receiver_hooks();
    r.wayp_count = [] { return static_cast<int>(wayp_last + 1); };
    r.wayp_name = [](int i) { return i >= 0 && i <= wayp_last ? waypoints[i].name : ""; };
}
