#include "core/app_handle.h"

#include <atomic>

namespace keep {

namespace {
// Written once on the main thread, read from workers: release/acquire publishes the whole handle.
std::atomic<AppHandle*> stored_handle{nullptr};
std::shared_ptr<AppHandle>* owner = nullptr;
}  // namespace

void store_app_handle(std::shared_ptr<AppHandle> handle) {
  if (!handle || stored_handle.load(std::memory_order_acquire) != nullptr) return;
  AppHandle* expected = nullptr;
  AppHandle* raw = handle.get();
  if (stored_handle.compare_exchange_strong(expected, raw, std::memory_order_acq_rel)) {
    owner = new std::shared_ptr<AppHandle>(std::move(handle));  // kept for the life of the process
  }
}

AppHandle* app_handle() { return stored_handle.load(std::memory_order_acquire); }

}  // namespace keep
