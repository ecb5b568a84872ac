#include "receiver/receiver_init.h"

#include "platform/serial.h"
#include "receiver/garmin_link.h"
#include "receiver/receiver_clock.h"
#include "receiver/rx_settings.h"
#include "receiver/services.h"

void receiver_link_install() {
    garmin_comm_attach();
    settings_hooks().garmin_uhr = [] { return garmin_uhr(); };
    // A profile with another port: the open port is closed, the next request opens the new one.
    settings_hooks().serial_port_set = [] { garmin_port_set(); };
}

void garmin_port_set() {
    garmin().set_PortOpen(false);
    garmin().set_CommPort(com_port);
}
