#include "session.h"

namespace standin {

void add_history_commands(CommandTable&) {}

}  // namespace standin
