#pragma once

namespace keep {

// The page API (window.keepShell), injected into the page at document start.
const char* page_api_script();

}  // namespace keep
