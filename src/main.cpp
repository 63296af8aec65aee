// Process entry: configures the shell, builds the application context on a thread of its own and
// hands both to the shell, which runs the window "main" until the program ends.

#include <malloc.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "commands/command_dispatcher.h"
#include "core/app_handle.h"
#include "core/app_state.h"
#include "core/process.h"
#include "shell/app_context.h"
#include "shell/plugins.h"
#include "shell/shell.h"

namespace keep {

namespace {

constexpr std::size_t context_thread_stack = 8 * 1024 * 1024;
constexpr int fatal_exit_code = 101;
// Buffers from this size on get pages of their own, which go back to the system when freed. A fixed
// threshold also keeps glibc from raising it after the first large buffer is freed, which would put
// later large answers into heaps that fragment and grow with every refresh.
constexpr int own_pages_size = 256 * 1024;
// Each thread that allocates would otherwise get a heap of its own (up to eight per core), and
// every one keeps what it once held; two heaps hold the program at about 70 MB over many large
// refreshes.
constexpr int heaps = 2;

struct ContextThread {
  std::unique_ptr<PageFiles> page_files;
  std::optional<AppContext> context;
};

[[noreturn]] void fatal(const char* message, const char* detail) {
  std::fprintf(stderr, "corvane-keep: %s: %s\n", message, detail);
  std::exit(fatal_exit_code);
}

void* context_thread_body(void* data) {
  auto* thread = static_cast<ContextThread*>(data);
  try {
    thread->context.emplace(app_context(std::move(thread->page_files)));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "corvane-keep: the context thread failed: %s\n", error.what());
  }
  return nullptr;
}

// Builds the context on a thread with an 8 MiB stack and waits for it.
AppContext build_context() {
  ContextThread thread{std::make_unique<PageFiles>(compiled_page_files()), std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int error = pthread_attr_setstacksize(&attributes, context_thread_stack);
  pthread_t handle;
  if (error == 0) error = pthread_create(&handle, &attributes, context_thread_body, &thread);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    fatal("unable to create thread with 8MiB stack", system_error_text(error).c_str());
  }
  pthread_join(handle, nullptr);
  if (!thread.context) {
    std::fprintf(stderr, "corvane-keep: creating the generated application context failed\n");
    std::exit(fatal_exit_code);
  }
  return std::move(*thread.context);
}

}  // namespace

int run() {
  mallopt(M_MMAP_THRESHOLD, own_pages_size);
  mallopt(M_ARENA_MAX, heaps);
  ShellBuilder builder;
  builder.plugin(opener_plugin(LinkOpening::on, config::opener_url_scope()))
      .plugin(dialog_plugin())
      .plugin(updater_plugin(config::updater_settings()))
      .plugin(process_plugin())
      .setup(store_app_handle)
      .manage(std::make_unique<AppState>())
      .invoke_handler(command_dispatcher);

  AppContext context = build_context();

  Result<int> ended = std::move(builder).run(std::move(context));
  if (!ended) fatal("error while running application", ended.error().c_str());
  return ended.value();
}

int app_main() { return run(); }

}  // namespace keep

int main() { return keep::app_main(); }
