// The save dialog: one file type, whose extension is added to a name typed
// without one. Shown without blocking; the answer arrives on the main loop.
#include <string_view>
#include <utility>

#include "framework/gtk/gtk.common.h"

namespace qv::fw::gtk {
namespace {

struct PendingSave {
  GtkWindow* chooser = nullptr;
  std::string extension;
  std::function<void(std::optional<std::string>)> done;
  // The existing file the dialog last asked about replacing, and whether the
  // user agreed; both hold until the next answer.
  std::string asked_about;
  bool replace_agreed = false;
  gulong question_hook = 0;  // watching the replace question while it is open

  void answer(std::optional<std::string> path) {
    if (!done) return;
    auto call = std::move(done);
    done = nullptr;
    call(std::move(path));
  }
};

// GTK 3 patterns match case-sensitively; the type's files are found in any case.
std::string any_case_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    if (g_ascii_isalpha(c))
      pattern += std::string("[") + g_ascii_tolower(c) + g_ascii_toupper(c) + "]";
    else
      pattern += c;
  }
  return pattern;
}

std::string with_extension(const std::string& path, const std::string& extension) {
  if (extension.empty()) return path;
  std::string_view name = path;
  name.remove_prefix(path.rfind('/') + 1);
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return path + "." + extension;
  if (dot + 1 == name.size()) return path + extension;  // "card." → "card.png"
  return path;
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* pending = static_cast<PendingSave*>(data);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  std::optional<std::string> path;
  // An agreement to replace a file holds for this answer only.
  bool agreed = std::exchange(pending->replace_agreed, false);
  std::string agreed_path = std::exchange(pending->asked_about, {});
  if (response == GTK_RESPONSE_ACCEPT) {
    gchar* typed = gtk_file_chooser_get_filename(chooser);
    if (typed) {
      std::string chosen = with_extension(typed, pending->extension);
      g_free(typed);
      // The dialog asks before replacing the name it checked, but an added
      // extension, or the dialog's completion landing between its check and
      // this answer, gives a name nobody was asked about. Such a name that
      // is taken is shown and the dialog stays open, so that replacing it
      // goes through the question too.
      bool taken = g_file_test(chosen.c_str(), G_FILE_TEST_EXISTS);
      if (taken && !(agreed && agreed_path == chosen)) {
        gchar* base = g_path_get_basename(chosen.c_str());
        gtk_file_chooser_set_current_name(chooser, base);
        g_free(base);
        g_signal_stop_emission_by_name(dialog, "response");
        return;
      }
      path = std::move(chosen);
    }
  }
  pending->answer(std::move(path));
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// A dialog destroyed without an answer (the process ending) still answers.
void on_gone(gpointer data) {
  auto* pending = static_cast<PendingSave*>(data);
  if (pending->question_hook)
    g_signal_remove_emission_hook(g_signal_lookup("response", GTK_TYPE_DIALOG), pending->question_hook);
  pending->answer(std::nullopt);
  delete pending;
}

// The answer to the dialog's replace question (a dialog of its own, owned by
// the chooser): "Replace" agrees.
gboolean on_question_answered(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
  auto* pending = static_cast<PendingSave*>(data);
  auto* question = GTK_WINDOW(g_value_get_object(&values[0]));
  if (question == pending->chooser || gtk_window_get_transient_for(question) != pending->chooser) return TRUE;
  pending->replace_agreed = g_value_get_int(&values[1]) == GTK_RESPONSE_ACCEPT;
  pending->question_hook = 0;
  return FALSE;  // one question, one answer
}

// The dialog is about to ask whether to replace an existing file.
GtkFileChooserConfirmation on_confirm_overwrite(GtkFileChooser* chooser, gpointer data) {
  auto* pending = static_cast<PendingSave*>(data);
  gchar* file = gtk_file_chooser_get_filename(chooser);
  pending->asked_about = file ? file : "";
  g_free(file);
  pending->replace_agreed = false;
  if (!pending->question_hook)
    pending->question_hook = g_signal_add_emission_hook(g_signal_lookup("response", GTK_TYPE_DIALOG), 0,
                                                        on_question_answered, pending, nullptr);
  return GTK_FILE_CHOOSER_CONFIRMATION_CONFIRM;
}

}  // namespace

void show_save_dialog(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) {
  // A dialog of our own rather than the portal-backed native one: only it
  // lets the response be held back while a missing extension is added.
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new(options.title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  if (!options.extension.empty()) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, options.filter_name.c_str());
    gtk_file_filter_add_pattern(filter, any_case_pattern(options.extension).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
  gtk_file_chooser_set_current_name(chooser, options.default_name.c_str());

  auto* pending = new PendingSave{GTK_WINDOW(dialog), options.extension, std::move(done)};
  g_object_set_data_full(G_OBJECT(dialog), "quorvel-pending-save", pending, on_gone);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  g_signal_connect(dialog, "confirm-overwrite", G_CALLBACK(on_confirm_overwrite), pending);
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace qv::fw::gtk
