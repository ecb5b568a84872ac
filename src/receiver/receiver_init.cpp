#include "receiver/receiver_init.h"

#include "platform/serial.h"
#include "receiver/garmin_link.h"
#include "frame/settings.h"
#include "receiver/services.h"

void receiver_link_install() {
    garmin_comm_attach();
}

// A profile with another port: the open port is closed, the next request opens the new one.
void garmin_port_set() {
    garmin().set_PortOpen(false);
    garmin().set_CommPort(com_port);
}
