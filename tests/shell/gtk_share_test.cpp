// The GTK backend's clipboard picture and save dialog, under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- qv_shell_tests
// The clipboard is read back by another program (xclip), as a paste would.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/gtk/gtk.backend.h"
#include "framework/image.h"
#include "shell/sni_watcher.h"

namespace qv::fw {
namespace {

using test::pump_until;

// finished stays false when the program could not be started or had to be killed, and ok is set
// only for a finished program that exited with status zero. out takes whatever bytes the read
// produced, so check ok before trusting an empty result.
struct ProgramOutput {
  bool finished = false;
  bool ok = false;
  std::vector<std::uint8_t> out;
};

// Runs a program to its end while this process keeps answering on its main
// loop (the clipboard's owner is this process).
ProgramOutput run_program(const std::vector<std::string>& argv) {
  std::vector<const char*> args;
  for (const std::string& arg : argv) args.push_back(arg.c_str());
  // GLib reads the argument vector up to a null entry. The pointers borrow from argv, whose
  // strings outlive the call.
  args.push_back(nullptr);
  ProgramOutput result;
  GError* error = nullptr;
  GSubprocess* process = g_subprocess_newv(
      args.data(), GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE), &error);
  if (!process) {
    ADD_FAILURE() << argv[0] << ": " << error->message;
    g_error_free(error);
    return result;
  }
  // The callback writes here through a raw pointer into this stack frame, which is why the
  // function waits for done.finished before it goes on to read the output.
  struct Done {
    bool finished = false;
    GBytes* out = nullptr;
  } done;
  g_subprocess_communicate_async(
      process, nullptr, nullptr,
      [](GObject* source, GAsyncResult* res, gpointer data) {
        auto* d = static_cast<Done*>(data);
        // Passing null for the error leaves out null when reading fails, and the check further
        // down then keeps result.out empty.
        g_subprocess_communicate_finish(G_SUBPROCESS(source), res, &d->out, nullptr, nullptr);
        d->finished = true;
      },
      &done);
  // A false return means the wait ran out. The program is then killed and the loop pumped again,
  // because the pending callback still has to run to deliver its result into done.
  if (!pump_until([&] { return done.finished; })) {
    g_subprocess_force_exit(process);
    pump_until([&] { return done.finished; });
  } else {
    result.finished = true;
    result.ok = g_subprocess_get_successful(process);
  }
  if (done.out) {
    gsize size = 0;
    auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(done.out, &size));
    // The bytes are copied, since the GBytes and the data inside it are released on the next line.
    result.out.assign(data, data + size);
    g_bytes_unref(done.out);
  }
  g_object_unref(process);
  return result;
}

std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Reads four bytes, lowest first: 05 00 00 00 gives 5. Each byte is widened before its shift so
// that the top one cannot run into the sign bit of an int. The caller must make sure that at + 3
// is inside the vector.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// Builds RGBA rows from the top, with red following x, green following y, blue fixed at the seed
// and alpha opaque. Values wrap at 256: in the seven-row picture the last row has y * 60 = 360,
// stored as 104.
Image gradient(std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
  Image image{{}, width, height};
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      image.rgba.insert(image.rgba.end(), {std::uint8_t(seed + x * 40), std::uint8_t(y * 60), std::uint8_t(seed), 255});
  return image;
}

class GtkShareTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY") || backend_) return;  // one backend for both suites
    // The pointer is released from its owner and nothing here deletes it, so the backend lives
    // until the process ends. Without a display it stays null, and SetUp skips each test before
    // its body could use it.
    backend_ = make_gtk_backend().release();
    Status started = backend_->init({"app.quorvel.test", ""}, {});
    ASSERT_TRUE(started.ok()) << started.error();
  }

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  }

  // Shared with the derived SaveDialogTest, whose suite setup is this same inherited function. The
  // null check there keeps the second suite from starting another backend.
  static Backend* backend_;
};

Backend* GtkShareTest::backend_ = nullptr;

TEST_F(GtkShareTest, ClipboardOffersTheGivenPngBytesAndABitmapToOtherPrograms) {
  if (!g_find_program_in_path("xclip")) FAIL() << "xclip is needed (scripts/deps.sh test installs it)";
  // Two copies in a row: the second replaces the first.
  const Image pictures[] = {gradient(5, 3, 10), gradient(2, 7, 200)};
  for (const Image& picture : pictures) {
    auto png = encode_png(picture);
    ASSERT_TRUE(png.ok()) << png.error();
    ASSERT_TRUE(backend_->set_clipboard_image(picture, *png).ok());

    ProgramOutput targets = run_program({"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"});
    ASSERT_TRUE(targets.ok) << "xclip could not list the targets";
    std::string listed = text_of(targets.out);
    // The target list has one name per line. Matching the newline too means a longer name that
    // merely starts with image/png does not count.
    EXPECT_NE(listed.find("image/png\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("image/bmp\n"), std::string::npos) << listed;

    ProgramOutput pasted = run_program({"xclip", "-selection", "clipboard", "-t", "image/png", "-o"});
    ASSERT_TRUE(pasted.ok);
    EXPECT_EQ(pasted.out, *png) << "image/png carries the bytes as given";

    ProgramOutput bitmap = run_program({"xclip", "-selection", "clipboard", "-t", "image/bmp", "-o"});
    ASSERT_TRUE(bitmap.ok);
    // The height field read below starts at byte 22 and is four bytes long, so 26 bytes are the
    // least that le32 can read here.
    ASSERT_GE(bitmap.out.size(), 26u);
    EXPECT_EQ(text_of({bitmap.out.begin(), bitmap.out.begin() + 2}), "BM");
    EXPECT_EQ(le32(bitmap.out, 18), picture.width);
    // A BMP stores its height as a signed number, negative when the rows run from the top down.
    // Either order is accepted: for the first picture both 3 and -3 pass.
    EXPECT_EQ(std::abs(std::int32_t(le32(bitmap.out, 22))), std::int32_t(picture.height));
  }

  // A picture whose pixels do not fill its size is refused; what the
  // clipboard held stays.
  Status refused = backend_->set_clipboard_image(Image{{1, 2, 3, 4}, 2, 2}, {0x89, 'P', 'N', 'G'});
  // Two by two pixels need 16 bytes of RGBA and the image above has 4.
  EXPECT_FALSE(refused.ok());
  // Encoding the second picture again stands in for the bytes set in the loop, which relies on
  // encode_png giving the same output for the same input.
  auto last = encode_png(pictures[1]);
  EXPECT_EQ(run_program({"xclip", "-selection", "clipboard", "-t", "image/png", "-o"}).out, *last);
}

// ---- the save dialog ----

GtkWindow* find_toplevel(GType type, GtkWindow* transient_for = nullptr) {
  GtkWindow* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it; it = it->next) {
    auto* window = GTK_WINDOW(it->data);
    if (G_TYPE_CHECK_INSTANCE_TYPE(window, type) && gtk_widget_get_visible(GTK_WIDGET(window)) &&
        (!transient_for || gtk_window_get_transient_for(window) == transient_for))
      found = window;
  }
  // Only the list is freed; the windows in it still belong to GTK.
  g_list_free(windows);
  return found;
}

// Pumps the main loop until such a window is visible. The predicate stores its last lookup in
// found, so a wait that runs out returns null.
GtkWindow* wait_for_dialog(GType type, GtkWindow* transient_for = nullptr) {
  GtkWindow* found = nullptr;
  pump_until([&] { return (found = find_toplevel(type, transient_for)) != nullptr; });
  return found;
}

bool filter_admits(GtkFileFilter* filter, const char* name) {
  GtkFileFilterInfo info{};
  // Tells the filter which fields of info are filled in. The filter is thus judged by the file
  // name alone, with no MIME type to fall back on.
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = name;
  return gtk_file_filter_filter(filter, &info);
}

// The count separates a dialog that has not answered from one that was cancelled, as path is empty
// in both cases.
struct Answer {
  int calls = 0;
  std::optional<std::string> path;
};

class SaveDialogTest : public GtkShareTest {
 protected:
  void SetUp() override {
    // A skip in the base only returns from the base, so the folder is still made, and TearDown
    // removes it again.
    GtkShareTest::SetUp();
    // mkdtemp writes the unique name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/qv-save-dialog-XXXXXX";
    folder_ = mkdtemp(pattern);
  }
  void TearDown() override {
    // No dialog is left over for the next case.
    while (GtkWindow* left = find_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG)) gtk_widget_destroy(GTK_WIDGET(left));
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The answer outlives a case that fails with its dialog still open.
  GtkFileChooser* open(std::shared_ptr<Answer>& answer) {
    while (GtkWindow* left = find_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG)) gtk_widget_destroy(GTK_WIDGET(left));
    // A fresh Answer for each dialog keeps a late reply from an earlier one out of this count.
    answer = std::make_shared<Answer>();
    SaveDialogOptions options{"Save image", "quorvel-share.png", "PNG", "png"};
    // The callback holds its own reference to the Answer. Old dialogs are destroyed before this
    // call, so the one found afterwards is the new one.
    backend_->save_file_dialog(options, [answer](std::optional<std::string> path) {
      ++answer->calls;
      answer->path = std::move(path);
    });
    GtkWindow* dialog = wait_for_dialog(GTK_TYPE_FILE_CHOOSER_DIALOG);
    return dialog ? GTK_FILE_CHOOSER(dialog) : nullptr;
  }

  // Types `name` into the dialog, in the test's folder, and presses Save.
  void save_as(GtkFileChooser* chooser, const std::string& name) {
    gtk_file_chooser_set_current_folder(chooser, folder_.c_str());
    gtk_file_chooser_set_current_name(chooser, name.c_str());
    // The folder is taken over once the dialog has loaded it.
    const std::string typed = folder_ + "/" + name;
    // Pressing Save before the chooser reports the full path could answer with another folder, so
    // this polls get_filename until it equals the typed path. Each poll returns a newly allocated
    // string that has to be freed.
    EXPECT_TRUE(pump_until([&] {
      gchar* file = gtk_file_chooser_get_filename(chooser);
      bool there = file && typed == file;
      g_free(file);
      return there;
    })) << "the dialog never showed "
        << typed;
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  }

  std::string folder_;
};

TEST_F(SaveDialogTest, OffersOnePngTypeUnderTheGivenTitleAndNameAndCancelAnswersNothing) {
  std::shared_ptr<Answer> answer;
  GtkFileChooser* chooser = open(answer);
  ASSERT_NE(chooser, nullptr) << "no save dialog was shown";
  EXPECT_EQ(answer->calls, 0) << "the dialog answers only when the user does";
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)), "Save image");
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(chooser)), nullptr) << "no owner window";
  EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SAVE);
  gchar* name = gtk_file_chooser_get_current_name(chooser);
  EXPECT_STREQ(name, "quorvel-share.png");
  g_free(name);
  EXPECT_TRUE(gtk_file_chooser_get_do_overwrite_confirmation(chooser));

  GSList* filters = gtk_file_chooser_list_filters(chooser);
  ASSERT_EQ(g_slist_length(filters), 1u);
  auto* filter = GTK_FILE_FILTER(filters->data);
  EXPECT_STREQ(gtk_file_filter_get_name(filter), "PNG");
  EXPECT_TRUE(filter_admits(filter, "card.png"));
  EXPECT_TRUE(filter_admits(filter, "CARD.PNG"));
  EXPECT_FALSE(filter_admits(filter, "card.jpg"));
  // A bare "png" has no dot, so the filter must look for the extension and not just for the ending
  // letters.
  EXPECT_FALSE(filter_admits(filter, "png"));
  // The list belongs to the caller, while the filters in it stay with the chooser.
  g_slist_free(filters);

  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  // No pumping is needed before this check: gtk_dialog_response runs the response handlers before
  // it returns.
  EXPECT_EQ(answer->calls, 1);
  EXPECT_EQ(answer->path, std::nullopt);
  EXPECT_EQ(find_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG), nullptr) << "the dialog is gone";

  // Closing the dialog's window is a cancel too.
  std::shared_ptr<Answer> closed;
  chooser = open(closed);
  ASSERT_NE(chooser, nullptr);
  // This is the response GTK itself sends when the window manager closes a dialog.
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_DELETE_EVENT);
  EXPECT_EQ(closed->calls, 1);
  EXPECT_EQ(closed->path, std::nullopt);
}

TEST_F(SaveDialogTest, ANameWithoutAnExtensionGetsPng) {
  struct Case {
    const char* typed;
    const char* saved;
  };
  // A trailing dot is reused, not doubled, and a leading dot does not count as the start of an
  // extension. The callback only records the path, so the test itself writes no card.png that
  // would make a later case ask about replacing it.
  const Case cases[] = {
      {"card", "card.png"},  {"card.png", "card.png"}, {"Card.PNG", "Card.PNG"},
      {"card.", "card.png"}, {".card", ".card.png"},   {"card.v2", "card.v2"},  // has an extension of its own
  };
  for (const Case& c : cases) {
    std::shared_ptr<Answer> answer;
    GtkFileChooser* chooser = open(answer);
    ASSERT_NE(chooser, nullptr);
    save_as(chooser, c.typed);
    EXPECT_TRUE(pump_until([&] { return answer->calls > 0; })) << c.typed;
    EXPECT_EQ(answer->calls, 1) << c.typed;
    EXPECT_EQ(answer->path, folder_ + "/" + c.saved) << c.typed;
  }
}

// Answers the dialog's replace question, once it is asked, with `reply`.
// The question runs a loop of its own, so it is answered from a timer.
class ReplaceQuestion {
 public:
  // Create this before sending the response that triggers the question: that call may not return
  // until the question is answered, and only a timer already running can do so from inside its
  // loop. The timer holds this object's address and looks every 20 milliseconds.
  ReplaceQuestion(GtkFileChooser* chooser, GtkResponseType reply) : chooser_(GTK_WINDOW(chooser)), reply_(reply) {
    timer_ = g_timeout_add(20, &ReplaceQuestion::look, this);
  }
  ~ReplaceQuestion() {
    // The id is zero once look has answered and its source has ended. Otherwise the timer is
    // removed here so that it cannot fire on a destroyed object.
    if (timer_) g_source_remove(timer_);
  }
  bool asked() const { return asked_; }

 private:
  static gboolean look(gpointer data) {
    auto* self = static_cast<ReplaceQuestion*>(data);
    // Only a message dialog owned by this chooser counts, so an unrelated message box is not
    // answered by mistake.
    GtkWindow* asking = find_toplevel(GTK_TYPE_MESSAGE_DIALOG, self->chooser_);
    if (!asking) return G_SOURCE_CONTINUE;
    self->asked_ = true;
    // Cleared because returning G_SOURCE_REMOVE ends the source, and the destructor must not
    // remove it a second time.
    self->timer_ = 0;
    gtk_dialog_response(GTK_DIALOG(asking), self->reply_);
    return G_SOURCE_REMOVE;
  }

  GtkWindow* chooser_;
  GtkResponseType reply_;
  guint timer_ = 0;
  bool asked_ = false;
};

// Waits until the name field reads exactly as expected; a null name counts as not yet. Returns
// false if the wait runs out.
bool shows_name(GtkFileChooser* chooser, const char* expected) {
  return pump_until([&] {
    gchar* name = gtk_file_chooser_get_current_name(chooser);
    bool shown = name && std::strcmp(name, expected) == 0;
    g_free(name);
    return shown;
  });
}

TEST_F(SaveDialogTest, ReplacingAFileThroughTheAddedExtensionAsksFirst) {
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // dialog opens.
  std::ofstream(folder_ + "/card.png") << "old";
  std::shared_ptr<Answer> answer;
  GtkFileChooser* chooser = open(answer);
  ASSERT_NE(chooser, nullptr);
  // The typed path, without extension, is free. The clash with card.png only arises once the
  // extension is added, so a check of the typed name alone would miss it.
  save_as(chooser, "card");
  // The dialog stays, now showing the full name.
  ASSERT_TRUE(shows_name(chooser, "card.png"));
  EXPECT_EQ(answer->calls, 0);
  EXPECT_EQ(find_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG), GTK_WINDOW(chooser));

  // Saving again asks whether to replace the file; yes answers its path.
  ReplaceQuestion question(chooser, GTK_RESPONSE_ACCEPT);
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(pump_until([&] { return answer->calls > 0; }));
  // The path alone would not prove enough, since a silent replacement gives the same answer.
  EXPECT_TRUE(question.asked()) << "no overwrite confirmation";
  EXPECT_EQ(answer->path, folder_ + "/card.png");
}

TEST_F(SaveDialogTest, ATakenNameThatNobodyWasAskedAboutIsNeverAnswered) {
  std::ofstream(folder_ + "/card.png") << "old";
  std::shared_ptr<Answer> answer;
  GtkFileChooser* chooser = open(answer);
  ASSERT_NE(chooser, nullptr);
  // The name changes to a taken one while the dialog is still checking the
  // free one it was given (as its completion does for a quick typist).
  auto race = [&] {
    save_as(chooser, "fresh.png");
    // Runs straight after Save was pressed for fresh.png, before this test pumps the main loop
    // again, so work still pending for the free name finds a taken one in the field.
    gtk_file_chooser_set_current_name(chooser, "card.png");
    // The predicate is never true, so this pumps for the whole time allowed and gives a wrong
    // answer the chance to arrive before it is checked for.
    pump_until([] { return false; }, 1);
  };
  race();
  EXPECT_EQ(answer->calls, 0) << "card.png would be replaced without a question";
  ASSERT_TRUE(shows_name(chooser, "card.png"));

  // Declining the replacement keeps the dialog open, and declining holds
  // when the same race happens again.
  {
    ReplaceQuestion question(chooser, GTK_RESPONSE_CANCEL);
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    ASSERT_TRUE(pump_until([&] { return question.asked(); }));
    // Keeps the loop running after the refusal, so that an answer sent in spite of it would be
    // counted.
    pump_until([] { return false; }, 1);
  }
  // Having been asked once must not pass for consent: card.png was put to the user, but the reply
  // was no.
  race();
  EXPECT_EQ(answer->calls, 0) << "a declined replacement went ahead";

  // The earlier helper ended with its block and answered only once, so this save needs a new one,
  // this time agreeing to the replacement.
  ReplaceQuestion question(chooser, GTK_RESPONSE_ACCEPT);
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(pump_until([&] { return answer->calls > 0; }));
  EXPECT_TRUE(question.asked());
  EXPECT_EQ(answer->path, folder_ + "/card.png");
}

}  // namespace
}  // namespace qv::fw
