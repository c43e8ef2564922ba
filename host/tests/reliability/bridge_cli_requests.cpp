#include "reliability/bridge_cli_requests.h"

#include <nlohmann/json.hpp>

namespace tarnwick::reliability {

namespace {

std::filesystem::path bridge_cli() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tarnwick-bridge-cli";
}

}  // namespace

testing::BridgeCliProcess start_bridge_cli(const std::filesystem::path& data_home) {
  return testing::BridgeCliProcess(bridge_cli(), data_home);
}

std::string load_request(int id, const std::string& db) {
  return nlohmann::json{{"id", id}, {"cmd", "plugin:sql|load"}, {"args", {{"db", db}}}}.dump();
}

std::string execute_request(int id, const std::string& query, const std::string& values_json) {
  return nlohmann::json{{"id", id},
                        {"cmd", "plugin:sql|execute"},
                        {"args",
                         {{"db", "sqlite:tarnwick.db"},
                          {"query", query},
                          {"values", nlohmann::json::parse(values_json)}}}}
      .dump();
}

std::string select_request(int id, const std::string& query, const std::string& db) {
  return nlohmann::json{
      {"id", id}, {"cmd", "plugin:sql|select"}, {"args", {{"db", db}, {"query", query}}}}
      .dump();
}

}  // namespace tarnwick::reliability
