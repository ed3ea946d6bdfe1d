#pragma once
#include <memory>

#include "SimInstrument.h"

// The instrument models the simulator offers: a meter (marker 2) or a controller (marker 1).
std::shared_ptr<SimModel> MakeSimModel(bool meter);
