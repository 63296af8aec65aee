#pragma once
// The page's channel to native code: `POST ipc://localhost/cmd/<command>` runs a program command,
// `POST ipc://localhost/op/<group>/<operation>` a shell or plugin operation (grant list applied).
// The body is the JSON argument object. Answers: JSON, raw bytes (octet-stream) or an error text.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/command_dispatcher.h"
#include "permissions.h"
#include "shell/main_thread_queue.h"
#include "shell/shell_operation.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace keep {

using CommandHandler = bool (*)(CommandHost&, CommandRequest, Respond);

class IpcChannel {
 public:
  IpcChannel(CommandHost& host, CommandHandler handler, const std::vector<Plugin>& plugins,
             std::span<const config::Grant> grants, std::shared_ptr<MainThreadQueue> queue,
             MainWindow& window);

  // `this` must outlive the web context.
  void register_scheme(WebKitWebContext* web_context);

 private:
  void handle(WebKitURISchemeRequest* request);
  void run_command(WebKitURISchemeRequest* request, std::string name, nlohmann::json args);
  void run_operation(WebKitURISchemeRequest* request, const std::string& group,
                     const std::string& operation, const nlohmann::json& args);

  CommandHost& host_;
  CommandHandler handler_;
  std::map<std::string, std::map<std::string, ShellOperation, std::less<>>, std::less<>>
      operations_;
  std::span<const config::Grant> grants_;
  std::shared_ptr<MainThreadQueue> queue_;
  MainWindow& window_;
};

}  // namespace keep
