#pragma once
// The page's channel to native code. A call is a script message with reply, posted by the page API
// of the main frame: the JSON text {"token","kind":"cmd"|"op","name","group"?,"args":{...},...}
// runs a program command, or a shell or plugin operation (grant list applied). The reply is a JSON
// text: {"value":...}, {"error":"text"}, {"bytes":"<id>"} for raw bytes, {"handed":true} for a
// large JSON value handed to the page whole beforehand (json_hand_over.h), or {"json":"<id>"} for
// one that could not be; the page fetches bytes once with `POST ipc://localhost/bytes/<id>`.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "commands/command_dispatcher.h"
#include "permissions.h"
#include "shell/main_thread_queue.h"
#include "shell/shell_operation.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;
typedef struct _JSCValue JSCValue;

namespace keep {

class HeldReply;

using CommandHandler = bool (*)(CommandHost&, CommandRequest, Respond);

// 128 random bits as hex: the page API's token, and the names of byte answers.
std::string random_token();

class IpcChannel {
 public:
  // Only messages carrying `token` are calls; the page API of the main frame alone knows it.
  IpcChannel(CommandHost& host, CommandHandler handler, const std::vector<Plugin>& plugins,
             std::span<const config::Grant> grants, std::shared_ptr<MainThreadQueue> queue,
             MainWindow& window, std::string token);

  // `this` must outlive the web context and the content manager.
  void register_channel(WebKitWebContext* web_context, WebKitUserContentManager* content);

 private:
  using Reply = std::function<void(CommandResult)>;

  void receive(JSCValue* message, WebKitScriptMessageReply* reply);
  void answer_bytes(WebKitURISchemeRequest* request);
  // `page_holds` names the digest of the value the page holds from this command's last large
  // answer, if any; `call` names this call to the page API, a large JSON value goes to it by it.
  void run_command(std::string name, nlohmann::json args, std::string page_holds, std::string call,
                   std::shared_ptr<HeldReply> held);
  // Hands a large JSON value over to the page whole, in the sealed memory `file` (owned from here
  // on), through the web process's extension, then replies.
  void hand_over(const std::string& call, int file, CommandResult result, std::string digest,
                 std::shared_ptr<HeldReply> held);
  void run_operation(const std::string& group, const std::string& operation,
                     const nlohmann::json& args, Reply reply);
  // The reply's JSON text; raw bytes and large JSON values are kept until the page fetches them. A
  // large JSON value carries its `digest`, or is not sent at all when the page holds it already.
  std::string reply_text(CommandResult result, const std::string& digest = {},
                         bool page_holds_it = false);
  // Gives the name the page fetches `body` by.
  std::string keep_byte_answer(std::string body);

  CommandHost& host_;
  CommandHandler handler_;
  std::map<std::string, std::map<std::string, ShellOperation, std::less<>>, std::less<>>
      operations_;
  std::span<const config::Grant> grants_;
  std::shared_ptr<MainThreadQueue> queue_;
  MainWindow& window_;
  const std::string token_;
  std::map<std::string, std::string, std::less<>> byte_answers_;  // main thread only
};

}  // namespace keep
