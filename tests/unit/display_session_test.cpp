// Which window system lumo asks for: X11 under Wayland when an X server is
// reachable and the user chose nothing, else the toolkit's own choice.

#include "runtime/display_session.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool reachable(const char*) {
  return true;
}
bool unreachable(const char*) {
  return false;
}

TEST(DisplaySession, RunsOnX11OnlyUnderWaylandWithAnXServerAndNoChoice) {
  struct Case {
    const char* name;
    rt::DisplaySession session;
    bool xAnswers;
    bool x11;
  } cases[] = {
      {"wayland with xwayland", {"wayland-0", ":0", nullptr}, true, true},
      {"wayland, empty platform", {"wayland-0", ":0", ""}, true, true},
      {"wayland without an x server", {"wayland-0", nullptr, nullptr}, false, false},
      {"wayland, x display not answering", {"wayland-0", ":7", nullptr}, false, false},
      {"user chose wayland", {"wayland-0", ":0", "wayland"}, true, false},
      {"user chose offscreen", {"wayland-0", ":0", "offscreen"}, true, false},
      {"x11 session", {nullptr, ":0", nullptr}, true, false},
      {"empty wayland display", {"", ":0", nullptr}, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rt::runOnX11(c.session, c.xAnswers ? reachable : unreachable), c.x11) << c.name;
}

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

TEST(DisplaySession, AnXDisplayIsReachableWhenItsSocketIsThere) {
  // A listening socket of our own, under a display number nobody uses.
  std::filesystem::create_directories("/tmp/.X11-unix");
  int number = 0;
  std::string path;
  for (number = 9000 + static_cast<int>(::getpid() % 900);; ++number) {
    path = "/tmp/.X11-unix/X" + std::to_string(number);
    if (!std::filesystem::exists(path)) break;
  }
  const std::string display = ":" + std::to_string(number);
  EXPECT_FALSE(rt::xDisplayReachable(display.c_str()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  EXPECT_TRUE(rt::xDisplayReachable(display.c_str()));
  EXPECT_TRUE(rt::xDisplayReachable((display + ".0").c_str()));
  ::close(fd);
  std::filesystem::remove(path);

  for (const char* bad : {"", ":", ":x", "nocolon"})
    EXPECT_FALSE(rt::xDisplayReachable(bad)) << bad;
  EXPECT_FALSE(rt::xDisplayReachable(nullptr));
  EXPECT_TRUE(rt::xDisplayReachable("otherhost:0"));
}

}  // namespace
