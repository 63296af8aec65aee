// reconcile, which add also uses for a folder followed by "...".
#pragma once

#include <string>
#include <vector>

#include "session.h"

namespace standin {

void reconcile(Session& session, const std::vector<std::string>& args);

}  // namespace standin
