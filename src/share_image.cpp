/*
 * Turns a PNG data URL into bytes and puts them on the clipboard or into a file the user picks.
 * Both paths start with decode_png_data_url and check the PNG before they touch the clipboard or
 * ask for a dialog. Saving blocks its caller while a posted task opens the dialog; a promise
 * carries the chosen path back.
 */
#include "share_image.h"

#include "framework/files.h"
#include "framework/text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>

namespace qv {

fw::Result<std::vector<std::uint8_t>> decode_png_data_url(const std::string& data_url) {
  // Everything up to the first comma is dropped unread: "data:image/png;base64,iVBO" leaves
  // "iVBO".
  auto comma = data_url.find(',');
  if (comma == std::string::npos) return fw::fail("invalid png data url");
  const std::string_view rest = fw::trim_whitespace(std::string_view(data_url).substr(comma + 1));
  if (rest.empty()) return fw::fail("invalid png data url");

  auto bytes = fw::decode_base64(rest);
  if (!bytes)
    return fw::fail("decode png failed: " + bytes.error() +
                    " (the standard alphabet with closing \"=\" signs is required)");
  return bytes;
}

fw::Status copy_share_png_to_clipboard(fw::App& app, const std::string& data_url) {
  auto bytes = decode_png_data_url(data_url);
  if (!bytes) return fw::fail(bytes.error());
  auto image = fw::image_from_png(*bytes);
  if (!image) return fw::fail("decode png failed: " + image.error());
  return app.backend().set_clipboard_image(*image, *bytes);
}

fw::Result<bool> save_share_png(fw::App& app, const std::string& data_url, const std::string& default_name,
                                const std::string& title) {
  auto bytes = decode_png_data_url(data_url);
  if (!bytes) return fw::fail(bytes.error());
  // Only a PNG of a sensible size is worth a dialog.
  if (auto size = fw::png_dimensions(*bytes); !size) return fw::fail("decode png failed: " + size.error());

  // The dialog's callback may outlive the posted task, so the lambdas share ownership of the
  // promise, which cannot be copied itself.
  auto chosen = std::make_shared<std::promise<std::optional<std::string>>>();
  auto future = chosen->get_future();
  fw::SaveDialogOptions options{title, default_name, "PNG", "png"};
  app.post([&app, options, chosen] {
    app.backend().save_file_dialog(options, [chosen](std::optional<std::string> path) { chosen->set_value(path); });
  });
  // Must not be reached on the thread that runs posted tasks: it would wait for a dialog that this
  // very wait keeps from opening.
  std::optional<std::string> path = future.get();
  if (!path) return false;

  int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fw::fail("write png failed: " + std::string(std::strerror(errno)));
  if (!fw::write_all(fd, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))) {
    // Copied before close(), which may overwrite errno.
    std::string err = std::strerror(errno);
    ::close(fd);
    return fw::fail("write png failed: " + err);
  }
  // close() can report a delayed write error, so success is claimed only after it.
  if (::close(fd) != 0) return fw::fail("write png failed: " + std::string(std::strerror(errno)));
  return true;
}

}  // namespace qv
