/*
 * Offers the page message, open and save dialogs as operations of one plugin. Each operation shows
 * its dialog and returns without waiting; the reply is kept with the "response" signal and sent
 * when the user answers. Message dialogs answer null, and choosers answer a path, a list of paths,
 * or null when cancelled.
 */
#include <gtk/gtk.h>

#include <string>

#include "core/text_decoding.h"
#include "shell/main_window.h"
#include "shell/plugins.h"

namespace keep {

namespace {

GtkMessageType message_type(const std::string& kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  // Unknown or missing kinds end up as plain information.
  return GTK_MESSAGE_INFO;
}

// A missing key or a value that is not a boolean counts as false, so "true" as a string does not
// set the flag.
bool flag(const nlohmann::json& args, const char* key) {
  auto found = args.find(key);
  return found != args.end() && found->is_boolean() && found->get<bool>();
}

// Keeps the reply alive while the dialog is open.
struct PendingReply {
  OperationReply reply;
  bool multiple = false;
};

void show_message(MainWindow& window, const nlohmann::json& args, OperationReply reply) {
  // The message is passed through "%s" so that percent signs in it are shown, not read as format
  // directives.
  GtkWidget* dialog = gtk_message_dialog_new(
      window.gtk_window(), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      message_type(text_argument(args, "kind")), GTK_BUTTONS_OK, "%s",
      text_argument(args, "message").c_str());
  const std::string title = text_argument(args, "title");
  if (!title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* self, gint, PendingReply* pending) {
        // Any response, closing the dialog included, sends the same null. Destroying the dialog
        // afterwards drops the connection, whose destroy function deletes the pending reply.
        pending->reply(CommandResult::json("null"));
        gtk_widget_destroy(GTK_WIDGET(self));
      }),
      new PendingReply{std::move(reply)},
      [](gpointer data, GClosure*) { delete static_cast<PendingReply*>(data); }, GConnectFlags(0));
  gtk_widget_show(dialog);
}

void answer_chooser(GtkNativeDialog* dialog, gint response, PendingReply* pending) {
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // Stays null unless the user accepts, so the page can tell cancelling from choosing.
  nlohmann::json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    nlohmann::json paths = nlohmann::json::array();
    for (GSList* item = files; item != nullptr; item = item->next) {
      // The page gets text: a name that is not UTF-8 is shown as the file manager shows it.
      paths.push_back(decode_utf8_lossy(static_cast<const char*>(item->data)));
    }
    // GTK hands over both the list and its strings, so both are freed once the names are decoded.
    g_slist_free_full(files, g_free);
    // The shape follows the request, not the count: with "multiple" set, one chosen file still
    // gives an array of one.
    if (pending->multiple) {
      answer = std::move(paths);
    } else if (!paths.empty()) {
      answer = paths.front();
    }
  }
  pending->reply(CommandResult::json(answer.dump()));
  // Releases the reference taken when the chooser was created. It comes last because the pending
  // reply belongs to the dialog's signal connection.
  g_object_unref(dialog);
}

void show_chooser(MainWindow& window, const nlohmann::json& args, OperationReply reply,
                  GtkFileChooserAction action) {
  const std::string title = text_argument(args, "title");
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.c_str(), window.gtk_window(), action, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // Remembers the flag with the reply, because the arguments are not available when the response
  // arrives.
  auto* pending = new PendingReply{std::move(reply), flag(args, "multiple")};
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), pending->multiple);
  const std::string default_path = text_argument(args, "defaultPath");
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    if (!default_path.empty()) {
      // Only saving uses "defaultPath", and as a suggested file name: GTK's current name is the
      // text in the name field, not a folder to open.
      gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), default_path.c_str());
    }
  }
  g_signal_connect_data(
      dialog, "response", G_CALLBACK(answer_chooser), pending,
      [](gpointer data, GClosure*) { delete static_cast<PendingReply*>(data); }, GConnectFlags(0));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

Plugin dialog_plugin() {
  return Plugin{
      .group = "dialog",
      .operations = {{"message", show_message},
                     {"open",
                      [](MainWindow& window, const nlohmann::json& args, OperationReply reply) {
                        // Opening covers both files and folders; "directory" chooses which.
                        show_chooser(window, args, std::move(reply),
                                     flag(args, "directory") ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                             : GTK_FILE_CHOOSER_ACTION_OPEN);
                      }},
                     {"save",
                      [](MainWindow& window, const nlohmann::json& args, OperationReply reply) {
                        show_chooser(window, args, std::move(reply), GTK_FILE_CHOOSER_ACTION_SAVE);
                      }}},
      .link_handler = {}};
}

}  // namespace keep
