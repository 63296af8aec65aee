#include "core/app_handle.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace keep {
namespace {

class NamedHandle : public AppHandle {
 public:
  explicit NamedHandle(int id) : id(id) {}
  void emit(std::string_view, std::string) override {}
  std::optional<std::filesystem::path> config_dir() const override { return std::nullopt; }
  const int id;
};

// One test: the cell is process-wide and filled at most once.
TEST(AppHandleCell, IsEmptyUntilFilledAndTheFirstHandleWins) {
  EXPECT_EQ(app_handle(), nullptr);
  store_app_handle(nullptr);
  EXPECT_EQ(app_handle(), nullptr);

  std::vector<std::shared_ptr<NamedHandle>> handles;
  for (int id = 0; id < 8; ++id) handles.push_back(std::make_shared<NamedHandle>(id));
  std::vector<std::thread> storers;
  for (const auto& handle : handles) storers.emplace_back([handle] { store_app_handle(handle); });
  for (std::thread& storer : storers) storer.join();

  auto* winner = dynamic_cast<NamedHandle*>(app_handle());
  ASSERT_NE(winner, nullptr);
  const int first_id = winner->id;
  // Later stores leave the first handle in place, and the cell keeps it alive on its own.
  store_app_handle(std::make_shared<NamedHandle>(99));
  handles.clear();
  EXPECT_EQ(app_handle(), winner);
  EXPECT_EQ(dynamic_cast<NamedHandle*>(app_handle())->id, first_id);
}

}  // namespace
}  // namespace keep
