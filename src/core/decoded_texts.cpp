/*
 * Decodes each text of a record at most once per kept slot, without a lock. The slot array is
 * allocated on the first request, and each text is installed by compare-and-exchange, so readers
 * racing on one slot all get the same string. Assignment and destruction free the array, which
 * ends every reference handed out before.
 */
#include "core/decoded_texts.h"

#include <memory>

namespace keep {

struct DecodedTexts::Slots {
  explicit Slots(std::size_t count) : texts(new std::atomic<std::string*>[count]), count(count) {
    // Relaxed is enough here: the array becomes visible to other threads only through the
    // releasing exchange in get().
    for (std::size_t i = 0; i < count; ++i) texts[i].store(nullptr, std::memory_order_relaxed);
  }
  ~Slots() {
    for (std::size_t i = 0; i < count; ++i) delete texts[i].load();
  }
  std::unique_ptr<std::atomic<std::string*>[]> texts;
  std::size_t count;
};

DecodedTexts& DecodedTexts::operator=(const DecodedTexts&) {
  delete slots_.exchange(nullptr);
  return *this;
}

DecodedTexts& DecodedTexts::operator=(DecodedTexts&& other) noexcept {
  delete slots_.exchange(other.slots_.exchange(nullptr));
  return *this;
}

DecodedTexts::~DecodedTexts() { delete slots_.load(); }

// Whoever installs first wins; a thread that lost the race drops what it made.
const std::string& DecodedTexts::get(std::size_t index, std::size_t count,
                                     const std::function<std::string()>& decode) const {
  Slots* slots = slots_.load(std::memory_order_acquire);
  if (!slots) {
    auto* fresh = new Slots(count);
    // On failure the exchange loads the winner's array into `slots`, so both outcomes go on with
    // the installed one. Its size is the first caller's `count`, so later calls must pass an
    // `index` below that.
    if (slots_.compare_exchange_strong(slots, fresh, std::memory_order_acq_rel)) {
      slots = fresh;
    } else {
      delete fresh;
    }
  }
  std::atomic<std::string*>& slot = slots->texts[index];
  std::string* text = slot.load(std::memory_order_acquire);
  if (text) return *text;
  // Several threads may run `decode` for one slot, so it must give the same text each time.
  auto* made = new std::string(decode());
  if (slot.compare_exchange_strong(text, made, std::memory_order_acq_rel)) return *made;
  delete made;
  return *text;
}

}  // namespace keep
