#pragma once
// Every p4 process starts from build_p4_command; child output becomes text through decode_output.

#include <string>
#include <string_view>

#include "core/app_state.h"
#include "core/process.h"

namespace keep {

// "p4", then "-p" port, "-u" user, "-c" client (each only when set), then "-ztag" "-Mj" in JSON
// mode. Standard input is the null device unless the caller sets stdin_data.
ProcessSpec build_p4_command(const P4Connection& connection, bool json_mode);

// Valid UTF-8 unchanged; otherwise a UTF-8/UTF-16 byte-order mark decides; otherwise windows-1251.
std::string decode_output(std::string_view bytes);
// The same, taking over the bytes without a copy when they are valid UTF-8.
std::string decode_owned_output(std::string bytes);
// Whether the bytes begin with a UTF-8 or UTF-16 byte-order mark, which decides how invalid
// UTF-8 is read.
bool starts_with_byte_order_mark(std::string_view bytes);

}  // namespace keep
