#include "session.h"

namespace standin {

void add_shelve_commands(CommandTable&) {}

}  // namespace standin
