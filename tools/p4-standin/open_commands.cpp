#include "session.h"

namespace standin {

void add_open_commands(CommandTable&) {}

}  // namespace standin
