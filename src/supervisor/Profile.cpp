/*
 * Both programs share a 100 ms probe, RS232 page 3, 256 ports, 10 buttons and debug page 7.
 */
#include "Profile.h"

const SupervisorProfile AMPOLUX_PROFILE{&AMPOLUX_LINK, ampolux_link::FIRST_BYTE_TIMEOUT, 100, 3, 256, 10, 7};
const SupervisorProfile CAPRIVEN_PROFILE{&CAPRIVEN_LINK, capriven_link::FIRST_BYTE_TIMEOUT, 100, 3, 256, 10, 7};
