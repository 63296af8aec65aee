#pragma once
// The decoded values of a record's texts, each made on first request and kept with the record.
// Safe when several threads read one record; a copy starts empty.

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

namespace keep {

class DecodedTexts {
 public:
  DecodedTexts() = default;
  DecodedTexts(const DecodedTexts&) {}
  DecodedTexts(DecodedTexts&& other) noexcept : slots_(other.slots_.exchange(nullptr)) {}
  DecodedTexts& operator=(const DecodedTexts&);
  DecodedTexts& operator=(DecodedTexts&& other) noexcept;
  ~DecodedTexts();

  // The text in slot `index` of `count`, made by `decode` the first time it is asked for.
  const std::string& get(std::size_t index, std::size_t count,
                         const std::function<std::string()>& decode) const;

 private:
  struct Slots;
  mutable std::atomic<Slots*> slots_{nullptr};
};

}  // namespace keep
