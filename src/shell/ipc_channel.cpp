#include "shell/ipc_channel.h"

#include <gio/gunixfdlist.h>
#include <sys/random.h>
#include <webkit2/webkit2.h>

#include "app_config.h"
#include "core/json_text.h"
#include "core/text.h"
#include "shell/grant_check.h"
#include "shell/json_hand_over.h"
#include "shell/large_answer.h"
#include "shell/main_window.h"
#include "shell/shell_scheme.h"

namespace keep {

namespace {

constexpr const char* message_handler = "keep";
constexpr std::string_view bytes_prefix = "/bytes/";
constexpr std::string_view refused_text = "Refused: not the page of window \"main\"";
// From this size on a JSON answer travels apart from the reply, as text the page parses itself: a
// script message's text is converted and copied several times on its way, this text is not.
constexpr std::size_t large_json_size = 256 * 1024;
// How long the main thread waits for a command's answer before it returns to the main loop: about
// the time a worker takes to wake and answer a small command, so that answer is sent without the
// main loop's own wake-up; commands that run p4 take far longer.
constexpr std::chrono::microseconds answer_wait{150};

SchemeResponse channel_response(int status, std::string content_type, std::string body) {
  SchemeResponse response;
  response.status = status;
  response.content_type = std::move(content_type);
  response.body = std::move(body);
  // The channel is a different origin than the page: its answers go to the page origin only.
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(config::page_origin));
  return response;
}

SchemeResponse scheme_error(int status, std::string_view text) {
  return channel_response(status, "text/plain; charset=utf-8", std::string(text));
}

SchemeResponse bytes_answer(std::string bytes) {
  return channel_response(200, "application/octet-stream", std::move(bytes));
}

bool page_is_shown(WebKitWebView* main_view) {
  const char* page_uri = main_view ? webkit_web_view_get_uri(main_view) : nullptr;
  return page_uri != nullptr && config::on_page_origin(page_uri);
}

// Only the page, from its own origin in the view of the window "main", fetches byte answers.
bool from_the_page(WebKitURISchemeRequest* request, WebKitWebView* main_view) {
  if (webkit_uri_scheme_request_get_web_view(request) != main_view || !page_is_shown(main_view)) {
    return false;
  }
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  return origin != nullptr && std::string_view(origin) == config::page_origin &&
         g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "POST") == 0;
}

// A JSON value that is handed over to the page or fetched by it, named by its digest.
bool large_json(const CommandResult& result) {
  return result.kind == CommandResult::Kind::json && result.body.size() >= large_json_size;
}

std::string text_field(const nlohmann::json& message, const char* key) {
  auto found = message.find(key);
  return found != message.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

// Keeps a script message's reply, and the context its answer is made in, until it is sent.
class HeldReply {
 public:
  HeldReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply), webkit_script_message_reply_unref),
        context_(JSC_CONTEXT(g_object_ref(context)), g_object_unref) {}

  // Main thread only.
  void send(const std::string& text) const {
    JSCValue* value = jsc_value_new_string(context_.get(), text.c_str());
    webkit_script_message_reply_return_value(reply_.get(), value);
    g_object_unref(value);
  }

 private:
  std::shared_ptr<WebKitScriptMessageReply> reply_;
  std::shared_ptr<JSCContext> context_;
};

std::string random_token() {
  unsigned char bits[16];
  std::size_t filled = 0;
  while (filled < sizeof bits) {
    const ssize_t got = getrandom(bits + filled, sizeof bits - filled, 0);
    if (got > 0) filled += static_cast<std::size_t>(got);
  }
  return hex_text(bits);
}

IpcChannel::IpcChannel(CommandHost& host, CommandHandler handler,
                       const std::vector<Plugin>& plugins, std::span<const config::Grant> grants,
                       std::shared_ptr<MainThreadQueue> queue, MainWindow& window,
                       std::string token)
    : host_(host),
      handler_(handler),
      grants_(grants),
      queue_(std::move(queue)),
      window_(window),
      token_(std::move(token)) {
  for (const Plugin& plugin : plugins) {
    for (const auto& [name, operation] : plugin.operations) {
      operations_[plugin.group][name] = operation;
    }
  }
}

void IpcChannel::register_channel(WebKitWebContext* web_context,
                                  WebKitUserContentManager* content) {
  register_shell_scheme<IpcChannel, &IpcChannel::answer_bytes>(
      web_context, std::string(config::ipc_scheme), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, message_handler,
                                                                         nullptr);
  // A page that goes away never fetches the byte answers it was given.
  g_signal_connect(window_.web_view(), "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, IpcChannel* channel) {
                     if (event == WEBKIT_LOAD_STARTED) channel->byte_answers_.clear();
                   }),
                   this);
  g_signal_connect(content, "script-message-with-reply-received::keep",
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message,
                                  WebKitScriptMessageReply* reply, IpcChannel* channel) {
                     channel->receive(message, reply);
                     return TRUE;
                   }),
                   this);
}

std::string IpcChannel::reply_text(CommandResult result, const std::string& digest,
                                   bool page_holds_it) {
  switch (result.kind) {
    case CommandResult::Kind::json:
      if (!large_json(result)) return "{\"value\":" + result.body + "}";
      if (page_holds_it) return "{\"held\":true}";
      return "{\"json\":\"" + keep_byte_answer(std::move(result.body)) + "\",\"digest\":\"" +
             digest + "\"}";
    case CommandResult::Kind::bytes:
      return "{\"bytes\":\"" + keep_byte_answer(std::move(result.body)) + "\"}";
    case CommandResult::Kind::error:
      break;
  }
  return "{\"error\":" + json_string(result.body) + "}";
}

std::string IpcChannel::keep_byte_answer(std::string body) {
  std::string id = random_token();
  byte_answers_[id] = std::move(body);
  return id;
}

void IpcChannel::receive(JSCValue* message, WebKitScriptMessageReply* reply) {
  auto held = std::make_shared<HeldReply>(reply, jsc_value_get_context(message));
  const Reply answer = [this, held](CommandResult result) {
    held->send(reply_text(std::move(result)));
  };

  nlohmann::json call;
  if (jsc_value_is_string(message)) {
    char* text = jsc_value_to_string(message);
    call = nlohmann::json::parse(text, nullptr, false);
    g_free(text);
  }
  // Frames other than the main one, and other pages, do not have the token.
  if (!call.is_object() || text_field(call, "token") != token_ ||
      !page_is_shown(window_.web_view())) {
    answer(CommandResult::error(std::string(refused_text)));
    return;
  }
  auto args = call.find("args");
  if (args == call.end() || !args->is_object()) {
    answer(CommandResult::error("Invalid arguments: not a JSON object"));
    return;
  }
  const std::string kind = text_field(call, "kind");
  if (kind == "cmd") {
    run_command(text_field(call, "name"), std::move(*args), text_field(call, "held"),
                text_field(call, "call"), held);
  } else if (kind == "op") {
    run_operation(text_field(call, "group"), text_field(call, "name"), *args, answer);
  } else {
    answer(CommandResult::error("Unknown kind of call"));
  }
}

void IpcChannel::answer_bytes(WebKitURISchemeRequest* request) {
  if (!from_the_page(request, window_.web_view())) {
    finish_scheme_request(request, scheme_error(403, refused_text));
    return;
  }
  const std::string_view path = webkit_uri_scheme_request_get_path(request);
  auto found = path.substr(0, bytes_prefix.size()) == bytes_prefix
                   ? byte_answers_.find(path.substr(bytes_prefix.size()))
                   : byte_answers_.end();
  if (found == byte_answers_.end()) {
    finish_scheme_request(request, scheme_error(404, "Unknown channel path"));
    return;
  }
  SchemeResponse response = bytes_answer(std::move(found->second));
  byte_answers_.erase(found);
  finish_scheme_request(request, std::move(response));
}

void IpcChannel::run_command(std::string name, nlohmann::json args, std::string page_holds,
                             std::string call, std::shared_ptr<HeldReply> held) {
  std::string requested = name;
  const bool started = handler_(
      host_, CommandRequest{std::move(name), std::move(args)},
      [this, queue = queue_, held, page_holds = std::move(page_holds),
       call = std::move(call)](CommandResult result) {
        // Worked out here on the worker: the digest of a large JSON value, whether the page holds
        // that value already, and otherwise the memory file it is handed over in.
        LargeAnswer large = large_json(result)
                                ? large_answer(result.body, page_holds, !call.empty())
                                : LargeAnswer{};
        // Through the same FIFO as the events this command emitted before answering.
        queue->post([this, held, result = std::move(result), digest = std::move(large.digest),
                     page_holds_it = large.page_holds_it, call, file = large.file]() mutable {
          if (file >= 0) {
            hand_over(call, file, std::move(result), std::move(digest), held);
          } else {
            held->send(reply_text(std::move(result), digest, page_holds_it));
          }
        });
      });
  if (!started) {
    held->send(reply_text(CommandResult::error(command_not_found(requested))));
    return;
  }
  queue_->run_arrivals_within(answer_wait);
}

void IpcChannel::hand_over(const std::string& call, int file, CommandResult result,
                           std::string digest, std::shared_ptr<HeldReply> held) {
  struct HandOver {
    IpcChannel* channel;
    CommandResult result;
    std::string digest;
    std::shared_ptr<HeldReply> held;
  };
  GUnixFDList* files = g_unix_fd_list_new_from_array(&file, 1);
  WebKitUserMessage* message = webkit_user_message_new_with_fd_list(
      json_hand_over_message, g_variant_new("(s)", call.c_str()), files);
  g_object_unref(files);
  WebKitWebView* view = window_.web_view();
  if (view == nullptr) {  // the window is gone: nobody waits for the answer
    g_object_unref(g_object_ref_sink(message));
    return;
  }
  // The reply to the call follows once the page API has the text, so the two cannot cross; when it
  // was not taken (no extension in the web process, the page gone) the value is fetched instead.
  webkit_web_view_send_message_to_page(
      view, message, nullptr,
      +[](GObject* source, GAsyncResult* sent, gpointer data) {
        std::unique_ptr<HandOver> hand_over(static_cast<HandOver*>(data));
        WebKitUserMessage* reply =
            webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), sent, nullptr);
        GVariant* taken = reply != nullptr ? webkit_user_message_get_parameters(reply) : nullptr;
        if (taken != nullptr && g_variant_is_of_type(taken, G_VARIANT_TYPE_BOOLEAN) &&
            g_variant_get_boolean(taken)) {
          hand_over->held->send("{\"handed\":true,\"digest\":\"" + hand_over->digest + "\"}");
        } else {
          hand_over->held->send(
              hand_over->channel->reply_text(std::move(hand_over->result), hand_over->digest));
        }
        if (reply != nullptr) g_object_unref(reply);
      },
      new HandOver{this, std::move(result), std::move(digest), std::move(held)});
}

void IpcChannel::run_operation(const std::string& group, const std::string& operation,
                               const nlohmann::json& args, Reply reply) {
  Status granted = check_grant(grants_, group, operation, window_.label());
  const auto found_group = operations_.find(group);
  const bool known = found_group != operations_.end() &&
                     found_group->second.find(operation) != found_group->second.end();
  if (!granted || !known) {
    const std::string text =
        granted ? group + "." + operation + " is not an operation of the shell" : granted.error();
    reply(CommandResult::error(text));
    return;
  }
  found_group->second.find(operation)->second(window_, args, std::move(reply));
}

}  // namespace keep
