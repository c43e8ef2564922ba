#include "gtk_shell/web_context.h"

#include <memory>
#include <stdexcept>

#include "gtk_shell/uri_schemes.h"
#include "system/folders.h"

namespace tarnwick::gtk_shell {

namespace {

bool wants_private_browsing(const context::AppConfiguration& configuration) {
  return !configuration.windows.empty() && configuration.windows.front().incognito;
}

GObjectPtr<WebKitWebsiteDataManager> create_data_manager(
    const context::AppConfiguration& configuration) {
  if (wants_private_browsing(configuration)) {
    return adopt_object(webkit_website_data_manager_new_ephemeral());
  }
  const std::string data = system::app_data_folder(configuration.identifier).string();
  const std::string cache = system::app_cache_folder(configuration.identifier).string();
  return adopt_object(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
}

// WebKit never kills a web process for its size by default, so a runaway
// page could take the whole machine. Past 2 GiB (the page at its largest
// answer holds under half a gigabyte) the process is killed and the window
// loads the page again. Below it WebKit frees caches from a third and half
// of the limit, as by default. The size is looked at every second, not every
// 30: a page can grow by a gigabyte a second.
constexpr guint kWebProcessMemoryLimitMiB = 2048;
constexpr double kKillAtLimit = 1.0;
constexpr double kMemoryPollSeconds = 1.0;

struct MemoryPressureSettingsFree {
  void operator()(WebKitMemoryPressureSettings* settings) const {
    webkit_memory_pressure_settings_free(settings);
  }
};

std::unique_ptr<WebKitMemoryPressureSettings, MemoryPressureSettingsFree> web_process_memory() {
  std::unique_ptr<WebKitMemoryPressureSettings, MemoryPressureSettingsFree> settings(
      webkit_memory_pressure_settings_new());
  webkit_memory_pressure_settings_set_memory_limit(settings.get(), kWebProcessMemoryLimitMiB);
  webkit_memory_pressure_settings_set_kill_threshold(settings.get(), kKillAtLimit);
  webkit_memory_pressure_settings_set_poll_interval(settings.get(), kMemoryPollSeconds);
  return settings;
}

}  // namespace

GObjectPtr<WebKitWebContext> create_web_context(
    const context::AppContext& app_context, std::shared_ptr<local_assets::AllowedPaths> allowed) {
  if (!app_context.assets) throw std::runtime_error("the application context holds no page assets");
  auto data_manager = create_data_manager(app_context.configuration);
  auto memory = web_process_memory();
  auto web_context = adopt_object(WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager.get(),
                   "memory-pressure-settings", memory.get(), nullptr)));
  register_uri_schemes(web_context.get(), *app_context.assets, std::move(allowed));
  return web_context;
}

AutomationHost::AutomationHost(WebKitWebContext* context, const context::AppContext& app_context)
    : context_(share_object(context)),
      name_(app_context.package_information.crate_name),
      version_(app_context.package_information.version) {
  webkit_web_context_set_automation_allowed(context_.get(), TRUE);
  g_signal_connect(context_.get(), "automation-started", G_CALLBACK(on_automation_started), this);
}

AutomationHost::~AutomationHost() {
  for (const auto& session : sessions_) g_signal_handlers_disconnect_by_data(session.get(), this);
  g_signal_handlers_disconnect_by_data(context_.get(), this);
}

void AutomationHost::set_web_view(WebKitWebView* view) { view_.reset(view); }

void AutomationHost::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                           gpointer self) {
  auto* host = static_cast<AutomationHost*>(self);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, host->name_.c_str());
  webkit_application_info_set_version(info, guint64(host->version_.major),
                                      guint64(host->version_.minor), guint64(host->version_.patch));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), self);
  host->sessions_.push_back(share_object(session));
}

WebKitWebView* AutomationHost::on_create_web_view(WebKitAutomationSession*, gpointer self) {
  return static_cast<AutomationHost*>(self)->view_.get();
}

}  // namespace tarnwick::gtk_shell
