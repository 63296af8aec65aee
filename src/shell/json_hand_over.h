#pragma once
// A large JSON answer handed over to the page in one piece: the program sends the message with the
// call's name as parameter "(s)" and the answer's text in a sealed memory file; the web process's
// extension gives the text to the page API's hook and replies whether the call took it.

namespace keep {

inline constexpr const char* json_hand_over_message = "keep-json-answer";
// Defined by the page API before any page script runs; (call, text) -> whether that call waited.
inline constexpr const char* json_hand_over_hook = "__keepShellAnswer";

}  // namespace keep
