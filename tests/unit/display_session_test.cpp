// Which window system lumo asks for: the user's choice, else X11 when an X
// server answers, else Wayland when a compositor answers, else none.

#include "runtime/entry/display_session.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using rt::Platform;

// Each case gives a session, whether an X server and a Wayland compositor answer, and the expected
// platform. A non-empty chosen platform gives ToolkitChoice whatever answers, but an empty one
// counts as no choice. An answering X server wins over Wayland.
TEST(DisplaySession, X11WhenAnXServerAnswersElseWaylandElseNothing) {
  struct Case {
    const char* name;
    rt::DisplaySession session;
    bool xAnswers;
    bool waylandAnswers;
    Platform platform;
  } cases[] = {
      {"wayland with xwayland", {"wayland-0", ":0", nullptr}, true, true, Platform::X11},
      {"wayland, empty platform", {"wayland-0", ":0", ""}, true, true, Platform::X11},
      {"x11 session", {nullptr, ":0", nullptr}, true, false, Platform::X11},
      {"wayland without an x server",
       {"wayland-0", nullptr, nullptr},
       false,
       true,
       Platform::Wayland},
      {"wayland, x display not answering",
       {"wayland-0", ":7", nullptr},
       false,
       true,
       Platform::Wayland},
      {"user chose wayland", {"wayland-0", ":0", "wayland"}, true, true, Platform::ToolkitChoice},
      {"user chose offscreen",
       {nullptr, nullptr, "offscreen"},
       false,
       false,
       Platform::ToolkitChoice},
      {"neither answers", {"wayland-0", ":0", nullptr}, false, false, Platform::None},
      {"no display at all", {nullptr, nullptr, nullptr}, false, false, Platform::None},
  };
  // The case name is streamed so that a failure says which row of the table broke.
  for (const Case& c : cases)
    EXPECT_EQ(rt::choosePlatform(c.session, c.xAnswers, c.waylandAnswers), c.platform) << c.name;
}

// A socket of our own at path: listening (a server that runs) or closed
// after binding (a socket file left behind by a server that ended).
class LocalSocket {
 public:
  // bound_ is true only if socket, bind and, when listening, listen all succeed. When not
  // listening, the descriptor is closed after binding, so the socket file stays on disk with
  // nobody behind it.
  LocalSocket(const std::string& path, bool listening) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most size-1 bytes into the zeroed address, so a path that is too long is cut short
    // but stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bound_ =
        fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (bound_ && listening) bound_ = ::listen(fd_, 1) == 0;
    if (!listening) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  // The file is removed in both modes, so a later LocalSocket can bind the same path again; bind
  // fails on a path that already exists.
  ~LocalSocket() {
    if (fd_ >= 0) ::close(fd_);
    std::filesystem::remove(path_);
  }
  bool bound() const { return bound_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool bound_ = false;
};

TEST(DisplaySession, APlatformArgumentIsTheUsersChoice) {
  const char* saved = std::getenv("QT_QPA_PLATFORM");
  const std::string restore = saved != nullptr ? saved : "";
  ::unsetenv("QT_QPA_PLATFORM");
  struct Case {
    std::vector<const char*> arguments;
    const char* chosen;
  } cases[] = {
      {{"lumo", "-platform", "wayland"}, "wayland"},
      {{"lumo", "--platform", "offscreen"}, "offscreen"},
      {{"lumo", "-style", "fusion"}, nullptr},
      {{"lumo", "-platform"}, nullptr},  // no value: nothing chosen
  };
  for (auto& c : cases) {
    // The trailing nullptr mirrors a real argv, and argc leaves it out. For example, {"lumo",
    // "-platform", "wayland", nullptr} gives argc 3.
    c.arguments.push_back(nullptr);
    const auto session = rt::displaySession(static_cast<int>(c.arguments.size()) - 1,
                                            const_cast<char**>(c.arguments.data()));
    if (c.chosen == nullptr)
      EXPECT_EQ(session.chosenPlatform, nullptr) << c.arguments[1];
    else
      EXPECT_STREQ(session.chosenPlatform, c.chosen);
  }
  if (saved != nullptr) ::setenv("QT_QPA_PLATFORM", restore.c_str(), 1);
}

TEST(DisplaySession, AnXDisplayIsReachableWhenItsServerAnswers) {
  // Sockets of our own, under a display number nobody uses.
  std::filesystem::create_directories("/tmp/.X11-unix");
  int number = 0;
  std::string path;
  // Starts at 9000 plus pid mod 900, which falls in 9000..9899, and counts up past any socket file
  // that exists. For pid 12345 that is 9645, path X9645 and display ":9645".
  for (number = 9000 + static_cast<int>(::getpid() % 900);; ++number) {
    path = "/tmp/.X11-unix/X" + std::to_string(number);
    if (!std::filesystem::exists(path)) break;
  }
  const std::string display = ":" + std::to_string(number);
  EXPECT_FALSE(rt::xDisplayReachable(display.c_str()));
  {
    const LocalSocket stale(path, false);
    ASSERT_TRUE(stale.bound());
    EXPECT_FALSE(rt::xDisplayReachable(display.c_str())) << "a socket nobody listens on";
  }
  {
    const LocalSocket server(path, true);
    ASSERT_TRUE(server.bound());
    EXPECT_TRUE(rt::xDisplayReachable(display.c_str()));
    // A screen suffix after the display number still reaches the same socket.
    EXPECT_TRUE(rt::xDisplayReachable((display + ".0").c_str()));
  }

  for (const char* bad : {"", ":", ":x", "nocolon"})
    EXPECT_FALSE(rt::xDisplayReachable(bad)) << bad;
  EXPECT_FALSE(rt::xDisplayReachable(nullptr));
  // A name with a host before the colon is expected to count as reachable, with no socket of ours
  // behind it.
  EXPECT_TRUE(rt::xDisplayReachable("otherhost:0"));
}

TEST(DisplaySession, AWaylandDisplayIsReachableWhenItsCompositorAnswers) {
  // A directory per pid stands in as the runtime directory, so parallel test runs do not collide.
  const auto directory =
      std::filesystem::temp_directory_path() / ("lumo-wayland-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  const std::string runtime = directory.string();
  const std::string socket = runtime + "/wayland-7";
  // The name is resolved inside the runtime directory, byPath gives the socket's full path, and
  // noRuntimeDirectory has nothing to resolve a bare name against.
  const rt::DisplaySession named{"wayland-7", nullptr, nullptr, runtime.c_str()};
  const rt::DisplaySession byPath{socket.c_str(), nullptr, nullptr, nullptr};
  const rt::DisplaySession noRuntimeDirectory{"wayland-7", nullptr, nullptr, nullptr};
  EXPECT_FALSE(rt::waylandDisplayReachable(named));
  {
    const LocalSocket stale(socket, false);
    ASSERT_TRUE(stale.bound());
    EXPECT_FALSE(rt::waylandDisplayReachable(named)) << "a socket nobody listens on";
  }
  {
    const LocalSocket compositor(socket, true);
    ASSERT_TRUE(compositor.bound());
    EXPECT_TRUE(rt::waylandDisplayReachable(named));
    EXPECT_TRUE(rt::waylandDisplayReachable(byPath));
    // Even with the compositor listening, a bare name without a runtime directory is not
    // reachable.
    EXPECT_FALSE(rt::waylandDisplayReachable(noRuntimeDirectory));
  }
  // Runs after both LocalSockets are destroyed, so the directory is empty of our sockets when it
  // is removed.
  std::filesystem::remove_all(directory);
}

}  // namespace
