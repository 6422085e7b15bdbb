/*
 * Runs a job once as an idle source on a GLib context. The source owns a heap copy of the job,
 * which its destroy notify deletes when the source goes.
 */
#include "media/context_jobs.h"

namespace kavrim::media {

void queueOn(GMainContext* context, std::function<void()> job) {
  GSource* source = g_idle_source_new();
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(job)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  g_source_attach(source, context);
  g_source_unref(source);
}

}  // namespace kavrim::media
