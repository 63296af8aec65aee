#include "session.h"

namespace standin {

void add_change_commands(CommandTable&) {}

}  // namespace standin
