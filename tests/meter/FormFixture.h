#pragma once
// The meter's window fixtures (see ShellFixture.h): FormFixture without a bus,
// SimFormFixture against a simulated meter on COM1.
#include "ShellFixture.h"
#include "SimMeter.h"
#include "meter/Main.h"

template <>
constexpr uint8_t SimMarker<SimMeterModel>() { return 2; }

using FormFixture = FormFiles<TFRM_multimeter>;
using SimFormFixture = SimForm<TFRM_multimeter, SimMeterModel>;
