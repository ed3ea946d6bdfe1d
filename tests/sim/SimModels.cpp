/*
 * Creates a meter or controller model and forwards a setting to whichever of the two concrete
 * models a SimModel reference is; any other model type rejects every setting.
 */
#include "SimModels.h"

#include "SimController.h"
#include "SimMeter.h"

std::shared_ptr<SimModel> MakeSimModel(bool meter) {
  if (meter) return std::make_shared<SimMeterModel>();
  return std::make_shared<SimControllerModel>();
}

bool SetSimOption(SimModel& model, const std::string& key, const std::string& value) {
  if (auto* meter = dynamic_cast<SimMeterModel*>(&model)) return meter->SetOption(key, value);
  if (auto* controller = dynamic_cast<SimControllerModel*>(&model)) return controller->SetOption(key, value);
  return false;
}
