#include "session.h"

namespace standin {

void add_resolve_commands(CommandTable&) {}

}  // namespace standin
