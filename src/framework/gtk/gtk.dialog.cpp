// The save dialog: one file type, whose extension is added to a name typed
// without one. Shown without blocking; the answer arrives on the main loop.
#include <string_view>

#include "framework/gtk/gtk.common.h"

namespace qv::fw::gtk {
namespace {

struct PendingSave {
  std::string extension;
  std::function<void(std::optional<std::string>)> done;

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
  if (response == GTK_RESPONSE_ACCEPT) {
    // The dialog's own overwrite confirmation has run for the typed name.
    gchar* typed = gtk_file_chooser_get_filename(chooser);
    if (typed) {
      std::string chosen = with_extension(typed, pending->extension);
      bool extended = chosen != typed;
      g_free(typed);
      if (extended && g_file_test(chosen.c_str(), G_FILE_TEST_EXISTS)) {
        // The full name is taken: show it and stay open, so that replacing
        // the file goes through the dialog's confirmation too.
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
  pending->answer(std::nullopt);
  delete pending;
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

  auto* pending = new PendingSave{options.extension, std::move(done)};
  g_object_set_data_full(G_OBJECT(dialog), "quorvel-pending-save", pending, on_gone);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  gtk_window_present(GTK_WINDOW(dialog));
}

}  // namespace qv::fw::gtk
