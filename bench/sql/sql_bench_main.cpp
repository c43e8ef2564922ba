// tarnwick_sql_bench: the library's INSERT of a project, its read of 50
// projects, and `SELECT 1` (what a call costs beyond the statement), each
// three ways: on the SQLite C API (the baseline), through the SQL bridge in
// this process, and through tarnwick-bridge-cli over its JSON lines.
// Wall-clock time per statement; bench/run turns them into ratios.
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/bridge_cli_process.h"
#include "sql/bench_database.h"
#include "sql/direct_database.h"
#include "sql/in_process_sql_client.h"
#include "sql/project_statements.h"

namespace tarnwick::bench {
namespace {

// Every answer the benchmarks ask for starts so on success (they all use id 1).
constexpr std::string_view kAnswerOk = R"({"id":1,"ok":)";

struct Case {
  const char* name;
  bool inserts;            // kInsertProject with a sample project, else a select
  std::string_view query;  // for a select
  int seeded_projects;
  std::size_t expected_rows;  // for a select
};

constexpr Case kCases[] = {
    {"insert_project", true, kInsertProject, 0, 0},
    {"select_50_projects", false, kSelectProjects, kSeededProjects, kSeededProjects},
    {"select_one", false, kSelectOne, 0, 1},
};

using testing::BridgeCliProcess;

// Where the program is: $TARNWICK_BRIDGE_CLI when set, else the one built
// beside this benchmark.
std::filesystem::path bridge_cli_program() {
  if (const char* chosen = std::getenv("TARNWICK_BRIDGE_CLI"); chosen != nullptr && *chosen) {
    return chosen;
  }
  return TARNWICK_BRIDGE_CLI_PATH;
}

std::string command_of(const Case& c) { return c.inserts ? "execute" : "select"; }

commands::Json args_of(const Case& c) {
  return {{"db", kDatabaseUrl},
          {"query", c.query},
          {"values", c.inserts ? insert_values(sample_project(1)) : commands::Json::array()}};
}

std::string request_line(std::string_view command, commands::Json args) {
  commands::Json request = {
      {"id", 1}, {"cmd", "plugin:sql|" + std::string(command)}, {"args", std::move(args)}};
  return request.dump();
}

// The three ways must do the same work: a select sees every seeded row.
void expect_rows(const Case& c, std::size_t rows) {
  if (rows != c.expected_rows) {
    throw std::runtime_error(std::string(c.query) + " answered " + std::to_string(rows) +
                             " rows, not " + std::to_string(c.expected_rows));
  }
}

void on_c_api(benchmark::State& state, const Case& c) {
  BenchDatabase database(c.seeded_projects);
  DirectDatabase db(database.file());
  if (c.inserts) {
    const ProjectRow row = sample_project(1);
    for (auto _ : state) db.insert_project(row);
  } else {
    std::vector<Cell> cells;
    expect_rows(c, db.select_rows(c.query, cells));
    for (auto _ : state) benchmark::DoNotOptimize(db.select_rows(c.query, cells));
  }
}

void through_bridge(benchmark::State& state, const Case& c) {
  BenchDatabase database(c.seeded_projects);
  InProcessSqlClient client(database.app_folder());
  if (auto loaded = client.call("load", {{"db", kDatabaseUrl}}); !loaded.ok) {
    throw std::runtime_error(loaded.error);
  }
  const std::string command = command_of(c);
  const commands::Json args = args_of(c);
  if (!c.inserts) expect_rows(c, client.call(command, args).parsed_value().size());
  for (auto _ : state) {
    commands::CommandResult result = client.call(command, args);
    if (!result.ok) throw std::runtime_error(result.error);
    benchmark::DoNotOptimize(result);
  }
}

void through_bridge_cli(benchmark::State& state, const Case& c) {
  const auto program = bridge_cli_program();
  if (program.empty() || !std::filesystem::exists(program)) {
    throw std::runtime_error("tarnwick-bridge-cli not found at '" + program.string() +
                             "' (set TARNWICK_BRIDGE_CLI)");
  }
  BenchDatabase database(c.seeded_projects);
  BridgeCliProcess cli(program, database.data_home());
  const auto check = [](std::string_view answer) {
    if (!answer.starts_with(kAnswerOk)) throw std::runtime_error(std::string(answer));
  };
  check(cli.exchange(request_line("load", {{"db", kDatabaseUrl}})));
  const std::string line = request_line(command_of(c), args_of(c));
  if (!c.inserts) expect_rows(c, commands::Json::parse(cli.exchange(line)).at("ok").size());
  for (auto _ : state) check(cli.exchange(line));
}

// An exception leaves the measuring loop early; the run then reports the
// benchmark as failed with its message instead of a time.
template <void (*Way)(benchmark::State&, const Case&)>
void reported(benchmark::State& state, const Case& c) {
  try {
    Way(state, c);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

void register_all() {
  for (const Case& c : kCases) {
    const std::string name = c.name;
    // Other threads and another process do the work: only wall-clock time
    // compares the three ways.
    benchmark::RegisterBenchmark((name + "/sqlite_c_api").c_str(), reported<on_c_api>, c)
        ->UseRealTime();
    benchmark::RegisterBenchmark((name + "/sql_bridge").c_str(), reported<through_bridge>, c)
        ->UseRealTime();
    benchmark::RegisterBenchmark((name + "/bridge_cli").c_str(), reported<through_bridge_cli>, c)
        ->UseRealTime();
  }
}

}  // namespace
}  // namespace tarnwick::bench

int main(int argc, char** argv) {
  // A child that has gone shows as a failed write, not as our death.
  std::signal(SIGPIPE, SIG_IGN);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tarnwick::bench::register_all();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
