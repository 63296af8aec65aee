#pragma once
// Bytes in an anonymous memory file sealed against any change, so that another process can map
// it and read it safely while the sender forgets it.

#include <string_view>

namespace keep {

// The file descriptor (close-on-exec, owned by the caller), or -1 when the file cannot be made.
int sealed_memory_file(std::string_view bytes);

}  // namespace keep
