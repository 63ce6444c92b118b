// A picture on the CLIPBOARD selection: the PNG bytes as they came under
// "image/png", and every image type the pixbuf savers can write (image/bmp
// among them) made from the decoded pixels on request.
#include <cstdint>
#include <vector>

#include "framework/gtk/gtk.common.h"

namespace qv::fw::gtk {
namespace {

enum : guint { kPngTarget = 1, kPixbufTarget = 2 };

struct ClipboardPicture {
  std::vector<std::uint8_t> png;
  GdkPixbuf* pixbuf = nullptr;
  ~ClipboardPicture() { g_object_unref(pixbuf); }
};

void provide_picture(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer data) {
  auto* picture = static_cast<ClipboardPicture*>(data);
  if (info == kPngTarget)
    gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8, picture->png.data(),
                           int(picture->png.size()));
  else
    gtk_selection_data_set_pixbuf(selection, picture->pixbuf);
}

// The selection is owned until another program (or a later copy) takes it.
void release_picture(GtkClipboard*, gpointer data) { delete static_cast<ClipboardPicture*>(data); }

// "image/png" first, answered with the bytes as given; then the pixbuf
// types, without their own "image/png".
std::vector<std::string> bitmap_target_names() {
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_image_targets(list, kPixbufTarget, TRUE);
  int count = 0;
  GtkTargetEntry* table = gtk_target_table_new_from_list(list, &count);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i)
    if (std::string_view(table[i].target) != "image/png") names.emplace_back(table[i].target);
  gtk_target_table_free(table, count);
  gtk_target_list_unref(list);
  return names;
}

}  // namespace

Status set_clipboard_image(const Image& image, const std::vector<std::uint8_t>& png) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return fail("the clipboard is not available: no display");
  GdkPixbuf* pixbuf = pixbuf_from_image(image);
  if (!pixbuf) return fail("the picture's pixels do not match its size");

  std::vector<std::string> names = bitmap_target_names();
  std::vector<GtkTargetEntry> targets;
  targets.push_back({const_cast<gchar*>("image/png"), 0, kPngTarget});
  for (std::string& name : names) targets.push_back({name.data(), 0, kPixbufTarget});

  auto* picture = new ClipboardPicture{png, pixbuf};
  GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
  if (!gtk_clipboard_set_with_data(clipboard, targets.data(), guint(targets.size()), provide_picture, release_picture,
                                   picture)) {
    // GTK drops the callbacks when it cannot own the selection.
    delete picture;
    return fail("the clipboard could not be taken");
  }
  return {};
}

}  // namespace qv::fw::gtk
