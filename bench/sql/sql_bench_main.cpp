// tarnwick_sql_bench: the library's INSERT of a project and its read of 50
// projects, three ways: on the SQLite C API (the baseline), through the SQL
// bridge in this process, and through tarnwick-bridge-cli over its JSON
// lines. Wall-clock time per statement; bench/run turns them into ratios.
#include <benchmark/benchmark.h>

#include <csignal>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "sql/bench_database.h"
#include "sql/bridge_cli_process.h"
#include "sql/direct_database.h"
#include "sql/in_process_sql_client.h"
#include "sql/project_statements.h"

namespace tarnwick::bench {
namespace {

// Every answer the benchmarks send starts so on success (they all use id 1).
constexpr std::string_view kAnswerOk = R"({"id":1,"ok":)";

enum class Statement { kInsertProject, kSelectProjects };

int seeded_for(Statement statement) {
  return statement == Statement::kSelectProjects ? kSeededProjects : 0;
}

shell::Json statement_args(Statement statement) {
  if (statement == Statement::kInsertProject) {
    return {{"db", kDatabaseUrl},
            {"query", kInsertProject},
            {"values", insert_values(sample_project(1))}};
  }
  return {{"db", kDatabaseUrl}, {"query", kSelectProjects}, {"values", shell::Json::array()}};
}

std::string command_of(Statement statement) {
  return statement == Statement::kInsertProject ? "execute" : "select";
}

std::string request_line(std::string_view command, shell::Json args) {
  shell::Json request = {{"id", 1}, {"cmd", "plugin:sql|" + std::string(command)},
                         {"args", std::move(args)}};
  return request.dump();
}

// A select must see the seeded rows, or the three ways did not do the same work.
void expect_rows(std::size_t rows) {
  if (rows != static_cast<std::size_t>(kSeededProjects)) {
    throw std::runtime_error("the select answered " + std::to_string(rows) + " rows, not " +
                             std::to_string(kSeededProjects));
  }
}

void on_c_api(benchmark::State& state, Statement statement) {
  BenchDatabase database(seeded_for(statement));
  DirectDatabase db(database.file());
  if (statement == Statement::kInsertProject) {
    const ProjectRow row = sample_project(1);
    for (auto _ : state) db.insert_project(row);
  } else {
    std::vector<Cell> cells;
    expect_rows(db.select_projects(cells));
    for (auto _ : state) {
      benchmark::DoNotOptimize(db.select_projects(cells));
    }
  }
}

void through_bridge(benchmark::State& state, Statement statement) {
  BenchDatabase database(seeded_for(statement));
  InProcessSqlClient client(database.app_folder());
  if (auto loaded = client.call("load", {{"db", kDatabaseUrl}}); !loaded.ok) {
    throw std::runtime_error(loaded.error);
  }
  const std::string command = command_of(statement);
  const shell::Json args = statement_args(statement);
  if (statement == Statement::kSelectProjects) expect_rows(client.call(command, args).value.size());
  for (auto _ : state) {
    shell::CommandResult result = client.call(command, args);
    if (!result.ok) throw std::runtime_error(result.error);
    benchmark::DoNotOptimize(result);
  }
}

void through_bridge_cli(benchmark::State& state, Statement statement) {
  const auto program = bridge_cli_program();
  if (program.empty() || !std::filesystem::exists(program)) {
    throw std::runtime_error("tarnwick-bridge-cli not found at '" + program.string() +
                             "' (set TARNWICK_BRIDGE_CLI)");
  }
  BenchDatabase database(seeded_for(statement));
  BridgeCliProcess cli(program, database.data_home());
  const auto check = [](std::string_view answer) {
    if (!answer.starts_with(kAnswerOk)) throw std::runtime_error(std::string(answer));
  };
  check(cli.exchange(request_line("load", {{"db", kDatabaseUrl}})));
  const std::string line = request_line(command_of(statement), statement_args(statement));
  if (statement == Statement::kSelectProjects) {
    const auto answer = shell::Json::parse(cli.exchange(line));
    expect_rows(answer.at("ok").size());
  }
  for (auto _ : state) check(cli.exchange(line));
}

// An exception leaves the measuring loop early; the run then reports the
// benchmark as failed with its message instead of a time.
template <void (*Way)(benchmark::State&, Statement)>
void reported(benchmark::State& state, Statement statement) {
  try {
    Way(state, statement);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
  }
}

void register_all() {
  struct Case {
    const char* name;
    Statement statement;
  };
  constexpr Case kCases[] = {{"insert_project", Statement::kInsertProject},
                             {"select_50_projects", Statement::kSelectProjects}};
  for (const Case& c : kCases) {
    const std::string name = c.name;
    // The other threads and the other process do the work: only wall-clock
    // time compares the three ways.
    benchmark::RegisterBenchmark((name + "/sqlite_c_api").c_str(), reported<on_c_api>, c.statement)
        ->UseRealTime();
    benchmark::RegisterBenchmark((name + "/sql_bridge").c_str(), reported<through_bridge>,
                                 c.statement)
        ->UseRealTime();
    benchmark::RegisterBenchmark((name + "/bridge_cli").c_str(), reported<through_bridge_cli>,
                                 c.statement)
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
