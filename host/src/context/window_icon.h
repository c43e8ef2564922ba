// The pixels of the default window icon, constant data of the program.
#pragma once

#include "context/app_configuration.h"

namespace tarnwick::context {

WindowIcon default_window_icon();

}  // namespace tarnwick::context
