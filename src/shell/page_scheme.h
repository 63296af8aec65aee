#pragma once
// The page origin: every request is answered from the compiled-in page files, HTML with the
// release content-security policy. Files are decompressed on workers of their own, anew for every
// request, so the page never waits behind commands.

#include <memory>

#include "core/worker_pool.h"
#include "shell/main_thread_queue.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace keep {

struct AppContext;

class PageScheme {
 public:
  PageScheme(const AppContext& context, std::shared_ptr<MainThreadQueue> queue)
      : context_(context), queue_(std::move(queue)) {}

  // `this` must outlive the web context.
  void register_scheme(WebKitWebContext* web_context);

 private:
  void answer(WebKitURISchemeRequest* request);

  static constexpr unsigned file_workers = 2;

  const AppContext& context_;
  std::shared_ptr<MainThreadQueue> queue_;
  WorkerPool pool_{file_workers};
};

}  // namespace keep
