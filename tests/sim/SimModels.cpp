#include "SimModels.h"

std::shared_ptr<SimModel> MakeSimModel(bool /*meter*/) { return std::make_shared<SimModel>(); }
