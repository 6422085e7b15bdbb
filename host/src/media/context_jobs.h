#pragma once

#include <glib.h>

#include <functional>

namespace kavrim::media {

// Runs `job` on the thread that iterates `context`, from any thread. Never at once, even when called
// on that thread, so a job never re-enters the step that queued it.
void queueOn(GMainContext* context, std::function<void()> job);

}  // namespace kavrim::media
