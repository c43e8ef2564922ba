/*
 * Runs answer_asset_request on a GIO pool thread. answer_asset_in_background packs the request,
 * the allowed paths and the callback into an AssetJob owned by a GTask. run_asset_job fills the
 * job's outcome on the worker, and on_asset_job_done hands it to done on the context that created
 * the task. streamed turns the protocol answer into a GInputStream: either a part of the opened
 * file or an in-memory copy of the body.
 */
#include "gtk_shell/asset_answers.h"

#include <exception>
#include <utility>

#include "diagnostics/line_writer.h"
#include "gtk_shell/file_part_stream.h"

namespace tarnwick::gtk_shell {

namespace {

struct AssetJob {
  AssetRequest request;
  std::shared_ptr<const local_assets::AllowedPaths> allowed;
  std::function<void(AssetOutcome)> done;
  AssetOutcome outcome;
};

GObjectPtr<GInputStream> text_stream(const std::vector<std::uint8_t>& text) {
  // g_memdup2 copies the body, so the stream owns its bytes and frees them with g_free, apart from
  // the response that goes out of scope.
  return adopt_object(g_memory_input_stream_new_from_data(
      g_memdup2(text.data(), text.size()), static_cast<gssize>(text.size()), g_free));
}

StreamedAsset streamed(local_assets::AssetResponse response) {
  StreamedAsset answer;
  answer.status = response.status;
  answer.content_type = std::move(response.content_type);
  answer.headers = std::move(response.headers);
  if (response.file) {
    answer.length = static_cast<std::int64_t>(response.length);
    answer.body = make_file_part_stream(std::move(response.file), response.offset, response.length);
  } else {
    answer.length = static_cast<std::int64_t>(response.body.size());
    answer.body = text_stream(response.body);
  }
  return answer;
}

// On a worker of GIO's pool. Nothing may escape into GLib.
void run_asset_job(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<AssetJob*>(data);
  try {
    const AssetRequest& request = job->request;
    std::optional<std::string_view> range;
    if (request.range_header) range = *request.range_header;
    job->outcome.answer = streamed(local_assets::answer_asset_request(
        request.encoded_path, range, *job->allowed, request.page_origin));
  } catch (const std::exception& failure) {
    // On failure only the failure text is left, so done can tell the cases apart by whether answer
    // is set.
    job->outcome.answer.reset();
    job->outcome.failure = failure.what();
  } catch (...) {
    job->outcome.answer.reset();
    job->outcome.failure = "unknown failure";
  }
  // The boolean is never read back; returning it is what completes the task and schedules
  // on_asset_job_done.
  g_task_return_boolean(task, TRUE);
}

// Back on the context that asked.
void on_asset_job_done(GObject*, GAsyncResult* result, gpointer) {
  auto* job = static_cast<AssetJob*>(g_task_get_task_data(G_TASK(result)));
  try {
    // Only the outcome is moved out; the job itself is deleted by the task-data destroy function
    // when the task goes.
    job->done(std::move(job->outcome));
  } catch (const std::exception& failure) {
    diagnostics::write_error_line(std::string("tarnwick: could not hand over an asset answer: ") +
                                  failure.what());
  }
}

}  // namespace

void answer_asset_in_background(AssetRequest request,
                                std::shared_ptr<const local_assets::AllowedPaths> allowed,
                                std::function<void(AssetOutcome)> done) {
  auto job = std::make_unique<AssetJob>(
      AssetJob{std::move(request), std::move(allowed), std::move(done), {}});
  // No source object or cancellable; GTask calls on_asset_job_done on the thread-default main
  // context current here.
  auto task = adopt_object(g_task_new(nullptr, nullptr, on_asset_job_done, nullptr));
  // The task owns the job from here on, and keeps itself until it is done.
  g_task_set_task_data(task.get(), job.release(),
                       [](gpointer data) { delete static_cast<AssetJob*>(data); });
  g_task_run_in_thread(task.get(), run_asset_job);
}

}  // namespace tarnwick::gtk_shell
