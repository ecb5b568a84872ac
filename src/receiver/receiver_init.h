// Start-up of the receiver link: the serial port's receive event, and the services of the link
// that the settings code calls through its hooks (the PC clock, a new port from a profile).
#pragma once

void receiver_link_install();
