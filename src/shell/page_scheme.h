#pragma once
// The page origin: every request is answered from the compiled-in page files, HTML with the
// release content-security policy. Files are decompressed on a worker, anew for every request.

#include <memory>

#include "core/worker_pool.h"
#include "shell/main_thread_queue.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace keep {

struct AppContext;

class PageScheme {
 public:
  PageScheme(const AppContext& context, WorkerPool& pool, std::shared_ptr<MainThreadQueue> queue)
      : context_(context), pool_(pool), queue_(std::move(queue)) {}

  // `this` must outlive the web context.
  void register_scheme(WebKitWebContext* web_context);

 private:
  void answer(WebKitURISchemeRequest* request);

  const AppContext& context_;
  WorkerPool& pool_;
  std::shared_ptr<MainThreadQueue> queue_;
};

}  // namespace keep
