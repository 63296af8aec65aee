#include "session.h"

namespace standin {

void add_submit_commands(CommandTable&) {}

}  // namespace standin
