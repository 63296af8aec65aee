/*
 * Turns the driver's command line, or a script file, into a list of requests before any of them
 * runs. parse_invocation takes the optional connection first and then either a script, read by
 * read_script and split by parse_script, or a single command. Both ways end in parse_call, so
 * arguments obey the same rules. Failures travel back as Result values.
 */
#include "invocation.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

namespace keep {

namespace {

// Holds '\r' so that scripts with CRLF line ends parse alike; '\n' is left out because
// parse_script splits on it.
constexpr std::string_view blanks = " \t\r";

std::string_view strip(std::string_view text) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The argument object of one call; the page only ever sends objects.
Result<nlohmann::json> parse_arguments(std::string_view text) {
  if (text.empty()) return nlohmann::json::object();
  // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
  nlohmann::json args = nlohmann::json::parse(text, nullptr, false);
  if (args.is_discarded()) return fail("JSON_ARGS is not valid JSON: " + std::string(text));
  if (!args.is_object()) return fail("JSON_ARGS must be a JSON object: " + std::string(text));
  return args;
}

// The command name isn't checked here; an unknown one shows up only at dispatch.
Result<CommandRequest> parse_call(std::string_view command, std::string_view json_args) {
  Result<nlohmann::json> args = parse_arguments(json_args);
  if (!args) return args.failure();
  return CommandRequest{std::string(command), std::move(args).value()};
}

Result<std::string> read_script(const std::string& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return fail("cannot read script " + file + ": " + std::strerror(errno));
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

}  // namespace

Result<std::vector<CommandRequest>> parse_script(std::string_view text) {
  std::vector<CommandRequest> requests;
  std::size_t line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = strip(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // line in the file.
    ++line_number;
    if (line.empty() || line.front() == '#') continue;
    // A line without blanks gives npos; min turns that into the line's length, so the name is the
    // whole line and the arguments are empty.
    const std::size_t name_end = std::min(line.find_first_of(blanks), line.size());
    Result<CommandRequest> call =
        parse_call(line.substr(0, name_end), strip(line.substr(name_end)));
    if (!call) return fail("script line " + std::to_string(line_number) + ": " + call.error());
    requests.push_back(std::move(call).value());
  }
  return requests;
}

Result<Invocation> parse_invocation(const std::vector<std::string>& args) {
  Invocation invocation;
  std::size_t next = 0;
  if (next < args.size() && args[next] == "--connection") {
    // Five counts the option itself and its four values.
    if (args.size() - next < 5) return fail("--connection needs PORT USER CLIENT ROOT");
    invocation.connection =
        P4Connection{args[next + 1], args[next + 2], args[next + 3], args[next + 4]};
    next += 5;
  }
  // No command at all is valid and gives an empty list of requests.
  if (next == args.size()) return invocation;

  const std::string& first = args[next];
  const std::size_t rest = args.size() - next - 1;
  if (first == "--script") {
    if (rest != 1) return fail("--script needs exactly one FILE");
    Result<std::string> text = read_script(args[next + 1]);
    if (!text) return text.failure();
    Result<std::vector<CommandRequest>> requests = parse_script(text.value());
    if (!requests) return requests.failure();
    invocation.requests = std::move(requests).value();
    return invocation;
  }
  // Also catches a second --connection, as that option is accepted only in first place.
  if (first.starts_with("--")) return fail("unknown option " + first);
  if (rest > 1) return fail("too many arguments after " + first);
  Result<CommandRequest> call = parse_call(first, rest == 1 ? strip(args[next + 1]) : "");
  if (!call) return call.failure();
  invocation.requests.push_back(std::move(call).value());
  return invocation;
}

}  // namespace keep
