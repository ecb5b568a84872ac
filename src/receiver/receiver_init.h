// Start-up of the receiver link: the serial port's receive event.
#pragma once

void receiver_link_install();
