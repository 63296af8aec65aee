#include "session.h"

namespace standin {

void add_sync_commands(CommandTable&) {}

}  // namespace standin
