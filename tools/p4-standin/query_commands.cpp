#include "session.h"

namespace standin {

void add_query_commands(CommandTable&) {}

}  // namespace standin
