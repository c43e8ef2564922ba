// The whole application context as one JSON document, for
// `tarnwick-bridge-cli --dump-context`.
#pragma once

#include <nlohmann/json.hpp>

#include "context/app_context.h"

namespace tarnwick::testing {

nlohmann::ordered_json context_to_json(const context::AppContext& app_context);

}  // namespace tarnwick::testing
