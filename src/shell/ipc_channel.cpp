#include "shell/ipc_channel.h"

#include <webkit2/webkit2.h>

#include "app_config.h"
#include "shell/grant_check.h"
#include "shell/main_window.h"
#include "shell/percent_decoding.h"
#include "shell/shell_scheme.h"

namespace keep {

namespace {

constexpr std::string_view command_prefix = "/cmd/";
constexpr std::string_view operation_prefix = "/op/";

SchemeResponse response_for(CommandResult result) {
  SchemeResponse response;
  // Every answer goes to the page origin only; the channel is a different origin than the page.
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(config::page_origin));
  switch (result.kind) {
    case CommandResult::Kind::json:
      response.content_type = "application/json";
      break;
    case CommandResult::Kind::bytes:
      response.content_type = "application/octet-stream";
      break;
    case CommandResult::Kind::error:
      response.status = 500;
      response.content_type = "text/plain; charset=utf-8";
      break;
  }
  response.body = std::move(result.body);
  return response;
}

std::string read_body(WebKitURISchemeRequest* request) {
  std::string body;
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return body;
  char buffer[16384];
  gssize count = 0;
  while ((count = g_input_stream_read(stream, buffer, sizeof buffer, nullptr, nullptr)) > 0) {
    body.append(buffer, static_cast<std::size_t>(count));
  }
  g_object_unref(stream);
  return body;
}

// Only the page, from its own origin in the view of the window "main", reaches native code.
bool from_the_page(WebKitURISchemeRequest* request, WebKitWebView* main_view) {
  if (main_view == nullptr || webkit_uri_scheme_request_get_web_view(request) != main_view) {
    return false;
  }
  const char* page_uri = webkit_web_view_get_uri(main_view);
  if (page_uri == nullptr || !config::on_page_origin(page_uri)) return false;
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  return origin != nullptr && std::string_view(origin) == config::page_origin &&
         g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "POST") == 0;
}

}  // namespace

IpcChannel::IpcChannel(CommandHost& host, CommandHandler handler,
                       const std::vector<Plugin>& plugins, std::span<const config::Grant> grants,
                       std::shared_ptr<MainThreadQueue> queue, MainWindow& window)
    : host_(host), handler_(handler), grants_(grants), queue_(std::move(queue)), window_(window) {
  for (const Plugin& plugin : plugins) {
    for (const auto& [name, operation] : plugin.operations) {
      operations_[plugin.group][name] = operation;
    }
  }
}

void IpcChannel::register_scheme(WebKitWebContext* web_context) {
  register_shell_scheme<IpcChannel, &IpcChannel::handle>(web_context,
                                                         std::string(config::ipc_scheme), this);
}

void IpcChannel::handle(WebKitURISchemeRequest* request) {
  if (!from_the_page(request, window_.web_view())) {
    SchemeResponse refused =
        response_for(CommandResult::error("Refused: not the page of window \"main\""));
    refused.status = 403;
    finish_scheme_request(request, std::move(refused));
    return;
  }
  const std::string_view path = webkit_uri_scheme_request_get_path(request);
  const std::string body = read_body(request);
  nlohmann::json args =
      body.empty() ? nlohmann::json::object() : nlohmann::json::parse(body, nullptr, false);
  if (!args.is_object()) {
    finish_scheme_request(
        request, response_for(CommandResult::error("Invalid arguments: not a JSON object")));
    return;
  }

  if (path.substr(0, command_prefix.size()) == command_prefix) {
    run_command(request, percent_decoded(path.substr(command_prefix.size())), std::move(args));
    return;
  }
  if (path.substr(0, operation_prefix.size()) == operation_prefix) {
    const std::string_view rest = path.substr(operation_prefix.size());
    const std::size_t slash = rest.find('/');
    if (slash != std::string_view::npos) {
      run_operation(request, percent_decoded(rest.substr(0, slash)),
                    percent_decoded(rest.substr(slash + 1)), args);
      return;
    }
  }
  SchemeResponse unknown = response_for(CommandResult::error("Unknown channel path"));
  unknown.status = 404;
  finish_scheme_request(request, std::move(unknown));
}

void IpcChannel::run_command(WebKitURISchemeRequest* request, std::string name,
                             nlohmann::json args) {
  HeldRequest held = hold_request(request);
  std::string requested = name;
  const bool started =
      handler_(host_, CommandRequest{std::move(name), std::move(args)},
               [queue = queue_, held](CommandResult result) {
                 // Through the same FIFO as the events this command emitted before answering.
                 queue->post([held, result = std::move(result)]() mutable {
                   finish_scheme_request(held.get(), response_for(std::move(result)));
                 });
               });
  if (!started) {
    finish_scheme_request(request,
                          response_for(CommandResult::error(command_not_found(requested))));
  }
}

void IpcChannel::run_operation(WebKitURISchemeRequest* request, const std::string& group,
                               const std::string& operation, const nlohmann::json& args) {
  Status granted = check_grant(grants_, group, operation, window_.label());
  const auto found_group = operations_.find(group);
  const bool known = found_group != operations_.end() &&
                     found_group->second.find(operation) != found_group->second.end();
  if (!granted || !known) {
    const std::string text =
        granted ? group + "." + operation + " is not an operation of the shell" : granted.error();
    finish_scheme_request(request, response_for(CommandResult::error(text)));
    return;
  }
  HeldRequest held = hold_request(request);
  found_group->second.find(operation)->second(window_, args, [held](CommandResult result) {
    finish_scheme_request(held.get(), response_for(std::move(result)));
  });
}

}  // namespace keep
