/*
 * Assembles the application and hands it to the host. host_main makes an invoke key and a set of
 * allowed paths shared by the dialog bridge and the builder. It registers the SQL, dialog and file
 * bridges and the host command handler, then builds the application context on a separate thread.
 * Context and builder then go to the variant's run. A refused thread spawn, a failed context build
 * or an exception from run ends the process with status 101 after an error line.
 */
#include "startup/host_main.h"

#include <pthread.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <optional>

#include "bridges/dialog/dialog_bridge.h"
#include "bridges/fs/fs_bridge.h"
#include "bridges/sql/sql_bridge.h"
#include "diagnostics/line_writer.h"
#include "file_manager/reveal_path.h"
#include "system/folders.h"
#include "system/thread_spawn.h"

namespace tarnwick::startup {

namespace {

// The context builder's thread gets this stack size, and a refused spawn names it in its message.
constexpr std::size_t kContextThreadStack = 0x800000;  // 8 MiB
constexpr const char* kContextThreadName = "gen-app-context";

struct ContextThreadData {
  ContextBuilder build;
  assets::PageAssets assets;
  context::AppContext out;
  std::optional<std::string> failure;
};

// Writes only into data, which the caller reads after pthread_join, so the join orders every
// access.
void* context_thread_body(void* raw) {
  auto* data = static_cast<ContextThreadData*>(raw);
  pthread_setname_np(pthread_self(), kContextThreadName);
  // No exception may leave a thread started through the C API.
  try {
    data->build(data->out, data->assets);
  } catch (const std::exception& error) {
    data->failure = error.what();
  } catch (...) {
    data->failure = "unknown failure";
  }
  return data;
}

[[noreturn]] void fatal_stop(const std::string& message) {
  diagnostics::write_error_line(message);
  // _exit skips atexit handlers and static destructors, so nothing further runs while other
  // threads may still be live.
  _exit(101);
}

context::AppContext build_context_on_its_thread(ContextBuilder build, assets::PageAssets assets) {
  // The assets are copied into data. data lives in this frame and the thread receives its address,
  // which stays valid because the function joins before returning.
  ContextThreadData data{std::move(build), assets, {}, std::nullopt};

  const std::string what = std::string("the '") + kContextThreadName + "' thread";
  pthread_t thread;
  try {
    system::admit_thread_spawn(what);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kContextThreadStack);
    const int error = pthread_create(&thread, &attributes, context_thread_body, &data);
    pthread_attr_destroy(&attributes);
    system::check_thread_spawned(what, error);
  } catch (const system::ThreadSpawnError& refusal) {
    fatal_stop(std::string("unable to create thread with 8MiB stack: ") +
               std::strerror(refusal.error_number()));
  }
  // The thread's return value is unused, since data carries the outcome.
  pthread_join(thread, nullptr);

  if (data.failure) {
    diagnostics::write_error_line(std::string("thread '") + kContextThreadName +
                                  "' failed: " + *data.failure);
    // A builder failure therefore writes two lines: the thread's own failure, then this one.
    fatal_stop("the generated application context failed during its creation");
  }
  return std::move(data.out);
}

}  // namespace

int host_main(HostVariant variant) {
  AppBuilder builder;
  builder.invoke_key = commands::generate_invoke_key();

  // Picked and dropped paths join the configured scope; the dialog bridge
  // and the asset handler share the set.
  std::vector<std::string> scope;
  std::string resolved = local_assets::resolve_scope_pattern(
      std::string(context::kAssetProtocolScopePattern), variant.pictures_folder);
  // An empty result adds no entry, so the scope starts empty.
  if (!resolved.empty()) scope.push_back(std::move(resolved));
  builder.allowed_paths = std::make_shared<local_assets::AllowedPaths>(std::move(scope));

  builder.bridges.register_bridge(
      std::make_unique<bridges::sql::SqlBridge>(system::app_data_folder(context::kAppIdentifier)));
  builder.bridges.register_bridge(
      std::make_unique<bridges::dialog::DialogBridge>(variant.dialogs, builder.allowed_paths));
  builder.bridges.register_bridge(std::make_unique<bridges::fs::FsBridge>());

  builder.command_handler = file_manager::make_host_command_handler(variant.explorer);

  context::AppContext app_context =
      build_context_on_its_thread(variant.build_context, assets::PageAssets::embedded());

  try {
    return variant.run(std::move(app_context), std::move(builder));
  } catch (const std::exception& error) {
    // An exception from run ends the process here with status 101, after one error line.
    fatal_stop(std::string("error while running tarnwick application: ") + error.what());
  }
}

}  // namespace tarnwick::startup
