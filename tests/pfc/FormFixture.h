#pragma once
// The controller's window fixtures (see ShellFixture.h): FormFixture without a bus,
// SimFormFixture against a simulated controller on COM1.
#include "ShellFixture.h"
#include "SimController.h"
#include "pfc/Main.h"

template <>
constexpr uint8_t SimMarker<SimControllerModel>() { return 1; }

using FormFixture = FormFiles<TFRM_powfactcont>;
using SimFormFixture = SimForm<TFRM_powfactcont, SimControllerModel>;
