// Reading and writing the depot's file records: revisions, heads, have lists and
// opened files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reply.h"
#include "store.h"

namespace standin {

struct Revision {
  std::string depot_file;
  std::int64_t rev = 0, change = 0;
  std::string action, type, digest;
  std::int64_t size = 0, time = 0;
  bool deleted() const { return action == "delete" || action == "move/delete"; }
};

struct OpenFile {
  std::string client, depot_file, user, action, type;
  std::int64_t change = 0, base_rev = 0;
  bool locked = false;
};

class Catalog {
 public:
  explicit Catalog(Store& store) : store_(store) {}

  // Head revisions of the depot files a pattern matches, in path order.
  std::vector<Revision> heads(std::string_view pattern);
  std::optional<Revision> head(std::string_view depot_file);
  std::optional<Revision> revision(std::string_view depot_file, std::int64_t rev);
  // Newest first.
  std::vector<Revision> history(std::string_view depot_file);
  std::vector<Revision> revisions_in_change(std::int64_t change);
  // The revision a specifier names ("", "#N", "#head", "#have", "#none", "@N", "@=N");
  // nothing when the file has no such revision.
  std::optional<Revision> at(std::string_view depot_file, std::string_view spec,
                             std::string_view client);
  void add_revision(const Revision& revision);

  // Files opened by one workspace (or by all when `client` is empty), in path order.
  std::vector<OpenFile> opened(std::string_view pattern, std::string_view client);
  std::vector<OpenFile> opened_in_change(std::int64_t change);
  std::optional<OpenFile> opened_file(std::string_view client, std::string_view depot_file);
  std::vector<OpenFile> opened_elsewhere(std::string_view client, std::string_view depot_file);
  void open(const OpenFile& file);
  void close(std::string_view client, std::string_view depot_file);

  // An open file must be merged with `their_rev`, `base_rev` being the common ancestor.
  void schedule_resolve(std::string_view client, std::string_view depot_file, std::int64_t base_rev,
                        std::int64_t their_rev);

  std::int64_t have(std::string_view client, std::string_view depot_file);
  void set_have(std::string_view client, std::string_view depot_file, std::int64_t rev);
  std::vector<std::pair<std::string, std::int64_t>> have_list(std::string_view client,
                                                              std::string_view pattern);

 private:
  Store& store_;
};

// A revision as files, print and annotate report it: record fields and "//f#2 - edit change 5
// (text)".
Fields revision_fields(const Revision& revision);
std::string revision_line(const Revision& revision);

// Bounds for a range query over paths starting with a pattern's literal prefix.
std::string prefix_end(std::string_view prefix);

}  // namespace standin
