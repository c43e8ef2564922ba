// The bridge CLI built beside the tests, and the requests the reliability
// tests send it.
#pragma once

#include <filesystem>
#include <string>

#include "common/bridge_cli_process.h"

namespace tarnwick::reliability {

// The program built beside the tests, with data_home as its data folder.
testing::BridgeCliProcess start_bridge_cli(const std::filesystem::path& data_home);

inline constexpr const char* kMainDatabase = "sqlite:tarnwick.db";

// A load or a statement, on the database "sqlite:tarnwick.db" unless named.
std::string load_request(int id, const std::string& db = kMainDatabase);
std::string execute_request(int id, const std::string& query, const std::string& values_json);
std::string select_request(int id, const std::string& query, const std::string& db = kMainDatabase);

}  // namespace tarnwick::reliability
