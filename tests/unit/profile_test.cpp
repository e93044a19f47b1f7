// The private-profile service: where files live, what reads find, what writes
// change (and everything they must leave alone), bad files, and threads.

#include "runtime/files/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "unit/file_tree.h"
#include "unit/scratch_config_home.h"

namespace {

// Parameterised tests print a case by its name rather than by its bytes.
template <typename Case>
requires requires(const Case& c) {
  // The constraint only asks that c.name be a valid expression, so every case struct with a name
  // member qualifies.
  c.name;
}
// ReadCase and WriteCase also have their own non-template PrintTo, which overload resolution
// prefers. This template serves the cases that have none, such as SectionWriteCase and
// OthersPlace.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

namespace fs = std::filesystem;
using namespace std::string_literals;
using Home = ScratchConfigHome;

// A bare name with no directory part, so it resolves inside the profile directory. The upper-case
// extension is kept as written in every expected path.
constexpr const char* kFile = "test.INI";

std::string repeat(char c, std::size_t n) {
  return std::string(n, c);
}

// Collects entry names in directory_iterator order, which is unspecified. Every comparison here is
// against a single name, so the order never matters.
std::vector<std::string> entriesOf(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

// The profile directory is "lumo" under the scratch configuration home. The first write creates
// it, with permission bits 0700.
TEST(ProfileLocation, NameWithoutDirectoryLivesInPrivateConfigDirectory) {
  Home home;
  EXPECT_EQ(rt::profileDirectory(), (home.root() / "lumo").string());
  rt::writeProfileString("S", "k", "v", kFile);
  EXPECT_EQ(Home::contents(home.profileDir() / kFile), "[S]\nk=v\n");
  // Zero-initialised before stat fills it. Masking with 0777 keeps only the permission bits,
  // dropping the file type and the setuid, setgid and sticky bits.
  struct stat info {};
  ASSERT_EQ(::stat(home.profileDir().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(rt::readProfileString("S", "k", "none", kFile), "v");
}

TEST(ProfileLocation, FallsBackToHomeAndReadsTheEnvironmentAtEveryCall) {
  Home home;
  // The value is copied into savedHome at once, because setenv may invalidate the pointer getenv
  // returned.
  const char* oldHome = std::getenv("HOME");
  std::optional<std::string> savedHome;
  if (oldHome) savedHome = oldHome;
  ::setenv("HOME", (home.root() / "user").c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  // With XDG_CONFIG_HOME unset, this write lands under $HOME/.config/lumo, as the last check
  // confirms.
  rt::writeProfileString("S", "k", "home", kFile);
  // A relative XDG_CONFIG_HOME is not a valid one and is ignored as well.
  ::setenv("XDG_CONFIG_HOME", "relative/dir", 1);
  // The relative value is ignored, so the read still finds the file under HOME.
  EXPECT_EQ(rt::readProfileString("S", "k", "none", kFile), "home");
  ::setenv("XDG_CONFIG_HOME", (home.root() / "other").c_str(), 1);
  // An absolute XDG_CONFIG_HOME is taken at this very call and holds no file, so the default comes
  // back.
  EXPECT_EQ(rt::readProfileString("S", "k", "none", kFile), "none");
  // HOME is put back as it was, or removed if it was unset, before the final check reads the file
  // by its full path.
  if (savedHome) {
    ::setenv("HOME", savedHome->c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
  EXPECT_EQ(Home::contents(home.root() / "user/.config/lumo" / kFile), "[S]\nk=home\n");
}

TEST(ProfileLocation, NameWithDirectoryIsUsedAsGiven) {
  Home home;
  fs::path file = home.root() / "elsewhere.ini";
  // The three trailing blanks are trimmed from the name, so the text lands in elsewhere.ini. A
  // name with a directory never creates the profile directory.
  rt::writeProfileString("S", "k", "v", (file.string() + "   ").c_str());
  EXPECT_EQ(Home::contents(file), "[S]\nk=v\n");
  EXPECT_FALSE(fs::exists(home.profileDir()));
}

TEST(ProfileLocation, RemovingFromMissingFileCreatesNothing) {
  Home home;
  // A nullopt value means "remove the key". With no file to remove it from, neither the file nor
  // the directory appears.
  rt::writeProfileString("S", "k", std::nullopt, kFile);
  EXPECT_FALSE(fs::exists(home.profileDir()));
}

struct ReadCase {
  const char* name;
  // When set, this text is written to the profile file before the read.
  std::optional<std::string> file;  // no file when empty
  std::string section, key, defaultValue;
  std::string expected;
};

// Test names show the case's name rather than its bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class ProfileRead : public testing::TestWithParam<ReadCase> {};

// Each case lays down its file, if any, and then makes one read, so every expectation comes from
// that file alone.
TEST_P(ProfileRead, FindsValueOrGivesDefault) {
  Home home;
  const ReadCase& c = GetParam();
  if (c.file) Home::put(home.profileDir() / kFile, *c.file);
  EXPECT_EQ(rt::readProfileString(c.section, c.key, c.defaultValue, kFile), c.expected);
}

// 63 characters, the longest name kept. Arguments longer than this are cut to 63, so kLongKey +
// "extra" still matches kLongKey in the file.
const std::string kLongKey = repeat('k', 63);
// 1500 characters, longer than the 1023 kept of a value or a default.
const std::string kLongValue = repeat('v', 1500);

// Only the first section of a name is searched, and in it the first matching key wins. An unclosed
// "[T" still ends section S. The ""s literal keeps the embedded NULs of GarbageBetweenKeys; a
// plain literal would stop at the first \0. VeryLongLine is 1 << 20 = 1,048,576 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    testing::Values(
        ReadCase{"NoFile", std::nullopt, "S", "k", "dflt", "dflt"},
        ReadCase{"NoSection", "[T]\nk=1\n", "S", "k", "dflt", "dflt"},
        ReadCase{"NoKey", "[S]\nj=1\n[T]\nk=1\n", "S", "k", "dflt", "dflt"},
        ReadCase{"EmptyValueIsNotMissing", "[S]\nk=\n", "S", "k", "dflt", ""},
        ReadCase{"BlanksAroundValue", "[S]\n k \t=  a b \t\n", "S", "k", "", "a b"},
        ReadCase{"CaseOfNames", "[mAiN]\nxPoS=7\n", "MAIN", "XPOS", "", "7"},
        ReadCase{"BlanksAroundHeader", "  [ S ]  ; note\nk=1\n", "S", "k", "", "1"},
        ReadCase{"TrailingBlanksOfArguments", "[S]\nk=1\n", "S \t", "k  ", "", "1"},
        ReadCase{"TrailingBlanksOfDefault", "", "S", "k", "dflt \t ", "dflt"},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[S]\r\nk=1\r\n", "S", "k", "", "1"},
        ReadCase{"CrLf", "[T]\r\nk=0\r\n[S]\r\nk=1\r\n", "S", "k", "", "1"},
        ReadCase{"LastLineWithoutLineEnd", "[S]\nk=1", "S", "k", "", "1"},
        ReadCase{"FirstOfDuplicates", "[S]\nk=1\nk=2\n[S]\nk=3\n", "S", "k", "", "1"},
        ReadCase{"KeyInLaterDuplicateSectionUnseen", "[S]\n[S]\nk=3\n", "S", "k", "d", "d"},
        ReadCase{"CommentIsNoKey", "[S]\n;k=1\n", "S", "k", "d", "d"},
        ReadCase{"CommentKeyNeverMatches", "[S]\n;k=1\n", "S", ";k", "d", "d"},
        ReadCase{"KeyBeforeAnySection", "k=1\n[S]\n", "S", "k", "d", "d"},
        ReadCase{"BrokenHeaderEndsSection", "[S]\n[T\nk=1\n", "S", "k", "d", "d"},
        ReadCase{"ValueHoldsEquals", "[S]\nk==a=b\n", "S", "k", "", "=a=b"},
        ReadCase{"GarbageBetweenKeys", "[S]\n\xff\xfe\x01 junk\n\0\0\0\nno equals here\nk=1\n"s,
                 "S", "k", "", "1"},
        ReadCase{"VeryLongLine", "[S]\n" + repeat('x', 1 << 20) + "\nk=1\n", "S", "k", "", "1"},
        ReadCase{"KeyCutTo63", "[S]\n" + kLongKey + "=1\n", "S", kLongKey + "extra", "", "1"},
        ReadCase{"SectionCutTo63", "[" + kLongKey + "]\nk=1\n", kLongKey + "zz", "k", "", "1"},
        ReadCase{"ValueCutTo1023", "[S]\nk=" + kLongValue + "\n", "S", "k", "",
                 kLongValue.substr(0, 1023)},
        ReadCase{"DefaultCutTo1023", std::nullopt, "S", "k", kLongValue,
                 kLongValue.substr(0, 1023)}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
  const char* name;
  // When set, this text is the file's content before the write.
  std::optional<std::string> before;  // no file when empty
  std::string section, key;
  // The value to write; nullopt removes the key.
  std::optional<std::string> value;
  std::string after;
};

// Test names show the case's name rather than its bytes.
void PrintTo(const WriteCase& c, std::ostream* out) {
  *out << c.name;
}

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

// Each case makes one write and compares the whole file text afterwards.
TEST_P(ProfileWrite, ChangesOnlyTheKey) {
  Home home;
  const WriteCase& c = GetParam();
  fs::path file = home.profileDir() / kFile;
  if (c.before) Home::put(file, *c.before);
  rt::writeProfileString(c.section, c.key, c.value, kFile);
  EXPECT_EQ(Home::contents(file), c.after);
  // Nothing but the file itself is left behind in its directory.
  EXPECT_EQ(entriesOf(home.profileDir()), std::vector<std::string>{kFile});
}

// A file with the parts a write must keep byte for byte: a comment before any section, a trailing
// note, an unknown key, a blank line and a line with no '='.
const std::string kRich =
    "; lumo settings\n"
    "[Main]\n"
    "Maximize = No   ; trailing note\n"
    "Unknown=keep me\n"
    "\n"
    "[Other]\n"
    "odd line\n"
    "A=1\n";

// When Maximize is rewritten, its spelling and the blanks around '=' stay but its trailing note
// goes. A new key goes after the section's last line that is not blank, so it lands ahead of the
// blank line. Added lines take the line end of the line before them. When the last line has none,
// one is added first, matching the file's line ends. Refused edits leave the file untouched.
// GarbageKept uses ""s so that \x00 stays in the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    testing::Values(
        WriteCase{"CreatesFile", std::nullopt, "Main", "XPos", "12", "[Main]\nXPos=12\n"},
        WriteCase{"RewritesInPlaceKeepingSpelling", kRich, "MAIN", "maximize", "Yes",
                  "; lumo settings\n[Main]\nMaximize = Yes\nUnknown=keep me\n\n[Other]\n"
                  "odd line\nA=1\n"},
        WriteCase{"NewKeyAtEndOfItsSection", kRich, "main", "XPos", "-3",
                  "; lumo settings\n[Main]\nMaximize = No   ; trailing note\nUnknown=keep me\n"
                  "XPos=-3\n\n[Other]\nodd line\nA=1\n"},
        WriteCase{"NewSectionAtEnd", kRich, "VERQ", "XPos", "4", kRich + "[VERQ]\nXPos=4\n"},
        WriteCase{"NewKeyInEmptySection", "[S]\n[T]\n", "S", "k", "1", "[S]\nk=1\n[T]\n"},
        WriteCase{"RemovesKey", kRich, "Main", "UNKNOWN", std::nullopt,
                  "; lumo settings\n[Main]\nMaximize = No   ; trailing note\n\n[Other]\n"
                  "odd line\nA=1\n"},
        WriteCase{"RemovesEveryCopyOfKey", "[S]\nk=1\nj=2\nK=3\n[T]\nk=4\n", "S", "k", std::nullopt,
                  "[S]\nj=2\n[T]\nk=4\n"},
        WriteCase{"RemovingMissingKeyChangesNothing", kRich, "Other", "B", std::nullopt, kRich},
        WriteCase{"CrLfKept", "[A]\r\nx=1\r\n;c\r\n[B]\r\ny=2\r\n", "A", "z", "3",
                  "[A]\r\nx=1\r\nz=3\r\n;c\r\n[B]\r\ny=2\r\n"},
        WriteCase{"CrLfForNewSection", "[A]\r\nx=1\r\n", "B", "y", "2",
                  "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        WriteCase{"MixedLineEndsKept", "[A]\r\nx=1\ny=2\r\n", "A", "x", "9", "[A]\r\nx=9\ny=2\r\n"},
        WriteCase{"NoFinalLineEnd", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        WriteCase{"NoFinalLineEndNewSection", "[A]\r\nx=1", "B", "y", "2",
                  "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        WriteCase{"ByteOrderMarkKept", "\xEF\xBB\xBF[A]\nx=1\n", "A", "x", "2",
                  "\xEF\xBB\xBF[A]\nx=2\n"},
        WriteCase{"GarbageKept", "\xff\x00\x01\n[A]\n\x80=\x81\n"s, "A", "x", "1",
                  "\xff\x00\x01\n[A]\n\x80=\x81\nx=1\n"s},
        WriteCase{"TrailingBlanksRemoved", std::nullopt, "S \t", "k  ", "v v  ", "[S]\nk=v v\n"},
        WriteCase{"NamesCutTo63", std::nullopt, kLongKey + "S", kLongKey + "K", "1",
                  "[" + kLongKey + "]\n" + kLongKey + "=1\n"},
        WriteCase{"ValueCutTo1023", std::nullopt, "S", "k", kLongValue,
                  "[S]\nk=" + kLongValue.substr(0, 1023) + "\n"},
        WriteCase{"ValueWithLineBreakRefused", kRich, "Main", "k", "a\nb", kRich},
        WriteCase{"KeyWithEqualsRefused", kRich, "Main", "a=b", "1", kRich},
        WriteCase{"SectionWithBracketRefused", kRich, "a]b", "k", "1", kRich}),
    [](const auto& info) { return std::string(info.param.name); });

struct SectionWriteCase {
  const char* name;
  // When set, this text is the file's content before the edits.
  std::optional<std::string> before;   // no file when empty
  std::vector<rt::ProfileEdit> edits;  // all made in section "Main"
  // nullopt means the file must still not exist afterwards.
  std::optional<std::string> after;    // no file when empty
};

class ProfileSectionWrite : public testing::TestWithParam<SectionWriteCase> {};

// The edits land as so many single writes in their order would land them,
// and the rest of the file stays byte for byte; one edit that cannot stand
// in the file stops them all.
TEST_P(ProfileSectionWrite, MakesAllEditsOrNone) {
  Home home;
  const SectionWriteCase& c = GetParam();
  fs::path file = home.profileDir() / kFile;
  if (c.before) Home::put(file, *c.before);
  rt::writeProfileSection("Main", c.edits, kFile);
  // contents gives nullopt for a missing file, so one comparison covers both the text and the
  // absence of a file.
  EXPECT_EQ(Home::contents(file), c.after);
}

// In CreatesFileAndSection, removing Gone creates nothing, and B=3 rewrites B=1 in place, so B
// stays ahead of A. The value "-3 " loses its trailing blank. A new section after "A=1", which has
// no line end, gets \r\n, following the file's first line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileSectionWrite,
    testing::Values(SectionWriteCase{"NewSectionAtEndInEditOrder",
                                     "[Other]\r\nA=1",
                                     {{"B", "1"}, {"A", "2"}},
                                     "[Other]\r\nA=1\r\n[Main]\r\nB=1\r\nA=2\r\n"},
                    SectionWriteCase{"CreatesFileAndSection",
                                     std::nullopt,
                                     {{"Gone", std::nullopt}, {"B", "1"}, {"A", "2"}, {"B", "3"}},
                                     "[Main]\nB=3\nA=2\n"},
                    SectionWriteCase{
                        "RewritesAddsAndRemoves",
                        kRich,
                        {{"MAXIMIZE", "Yes"}, {"XPos", "-3 "}, {"unknown", std::nullopt}},
                        "; lumo settings\n[Main]\nMaximize = Yes\nXPos=-3\n\n[Other]\n"
                        "odd line\nA=1\n"},
                    SectionWriteCase{"RemovingWhatIsMissingChangesNothing",
                                     std::nullopt,
                                     {{"A", std::nullopt}, {"B", std::nullopt}},
                                     std::nullopt},
                    SectionWriteCase{"OneRefusedEditStopsAll",
                                     kRich,
                                     {{"Maximize", "Yes"}, {"bad", "a\nb"}, {"XPos", "1"}},
                                     kRich}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileSectionRead, GivesTheKeysOfOneReadAsSingleReadsWould) {
  Home home;
  // Two sections match "Main" apart from case, and the second one's B is never seen. " a = 1 "
  // comes before A=2, so A reads as 1. "=empty key" has an empty key that an empty argument must
  // not find.
  Home::put(home.profileDir() / kFile, "[Other]\nA=0\n[mAiN]\n a = 1 \nA=2\n=empty key\nLong=" +
                                           kLongValue + "\n[Main]\nB=3\n");
  // The section name's trailing blank and tab are trimmed and its case is ignored, so it finds
  // [mAiN].
  const rt::ProfileSection section = rt::readProfileSection("MAIN \t", kFile);
  for (const auto& [key, expected] :
       std::vector<std::pair<std::string, std::string>>{{"A", "1"},
                                                        {"  a\t", "1"},
                                                        {"B", "dflt"},
                                                        {"", "dflt"},
                                                        {"Long", kLongValue.substr(0, 1023)}}) {
    // Each key is checked both against the section read once and against a separate single read,
    // so the two paths must agree.
    EXPECT_EQ(section.value(key, "dflt"), expected) << key;
    EXPECT_EQ(rt::readProfileString("Main", key, "dflt", kFile), expected) << key;
  }
  // A missing file gives the default with its trailing blank trimmed.
  EXPECT_EQ(rt::readProfileSection("Main", "missing.INI").value("A", "dflt "), "dflt");
}

TEST(ProfileRoundTrip, WrittenValueReadsBack) {
  Home home;
  struct {
    std::string written, read;
  } cases[] = {{"plain", "plain"}, {"  lead", "lead"}, {"", ""}, {"a;b=c", "a;b=c"}};
  for (const auto& c : cases) {
    rt::writeProfileString("S", "k", c.written, kFile);
    EXPECT_EQ(rt::readProfileString("S", "k", "dflt", kFile), c.read) << c.written;
  }
}

TEST(ProfileRoundTrip, KeepsPermissionBitsOfExistingFile) {
  Home home;
  fs::path file = home.profileDir() / kFile;
  Home::put(file, "[S]\n");
  // Sets mode 0640 so the check after the write can tell a kept mode from a fresh file's default.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  rt::writeProfileString("S", "k", "1", kFile);
  EXPECT_EQ(Home::contents(file), "[S]\nk=1\n");
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A profile kept as a symbolic link into a dotfiles repository stays a link:
// the file it leads to is replaced, beside itself, and the link is kept.
TEST(ProfileLinks, WritesGoThroughLinksAndKeepThem) {
  // A link whose text starts with '@' holds an absolute path. substr(2) drops "@/", so
  // "@/dotfiles/test.INI" becomes root/dotfiles/test.INI.
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> links;  // link -> what it holds
    std::string target;                                      // where the text must land
  } cases[] = {
      {"relative link", {{"lumo/test.INI", "../dotfiles/test.INI"}}, "dotfiles/test.INI"},
      {"absolute link", {{"lumo/test.INI", "@/dotfiles/test.INI"}}, "dotfiles/test.INI"},
      {"link to a link",
       {{"lumo/test.INI", "../dotfiles/current.INI"}, {"dotfiles/current.INI", "v2/test.INI"}},
       "dotfiles/v2/test.INI"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own scratch home, so no case's links or files reach another.
    Home home;
    const fs::path target = home.root() / c.target;
    Home::put(target, "[S]\nold=1\n");
    fs::create_directories(home.profileDir());
    for (const auto& [link, holds] : c.links) {
      const std::string to =
          holds.starts_with('@') ? (home.root() / holds.substr(2)).string() : holds;
      fs::create_directories((home.root() / link).parent_path());
      fs::create_symlink(to, home.root() / link);
    }
    rt::writeProfileString("S", "k", "2", kFile);
    // The text reaches the final target through every level of links.
    EXPECT_EQ(Home::contents(target), "[S]\nold=1\nk=2\n");
    EXPECT_EQ(rt::readProfileString("S", "k", "dflt", kFile), "2");
    for (const auto& [link, holds] : c.links)
      EXPECT_TRUE(fs::is_symlink(home.root() / link)) << link;
    // Only the target itself is left beside it, so the temporary file used for its replacement was
    // moved or removed.
    EXPECT_EQ(entriesOf(target.parent_path()), std::vector<std::string>{target.filename()});
  }
}

TEST(ProfileLinks, ALinkToAFileNotYetThereCreatesItThere) {
  Home home;
  fs::create_directories(home.profileDir());
  fs::create_directories(home.root() / "dotfiles");
  // A dangling link: dotfiles exists but holds no test.INI yet.
  fs::create_symlink("../dotfiles/test.INI", home.profileDir() / kFile);
  rt::writeProfileString("S", "k", "1", kFile);
  EXPECT_TRUE(fs::is_symlink(home.profileDir() / kFile));
  EXPECT_EQ(Home::contents(home.root() / "dotfiles" / kFile), "[S]\nk=1\n");
}

// A write killed before its rename leaves its temporary file: it is never
// read as the file, and the next run removes it and nothing else.
TEST(ProfileInterruptedWrites, LeftoversAreNeverReadAndAreRemoved) {
  Home home;
  const fs::path dir = home.profileDir();
  Home::put(dir / kFile, "[S]\nk=kept\n");
  // Leftovers are "." plus the file's name plus ".write-" plus exactly six characters.
  const std::vector<std::string> leftovers = {".test.INI.write-a1B2c3", ".test.INI.write-zzzzzz"};
  for (const auto& name : leftovers) Home::put(dir / name, "[S]\nk=half-written\n");
  // None of these fit that form: a seven-character suffix, another file's name, a name without the
  // leading dot, and an unrelated name.
  const std::vector<std::string> others = {".test.INI.write-toolong", ".other.INI.write-a1B2c3",
                                           "test.INI.write-a1B2c3", "notes"};
  for (const auto& name : others) Home::put(dir / name, "user data");
  // A directory whose name fits the leftover form must be kept.
  fs::create_directory(dir / ".test.INI.write-dir123");

  // The read, made before any cleanup, ignores the leftovers and sees only the file.
  EXPECT_EQ(rt::readProfileString("S", "k", "dflt", kFile), "kept");
  rt::removeInterruptedProfileWrites(kFile);

  for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(dir / name)) << name;
  for (const auto& name : others) EXPECT_EQ(Home::contents(dir / name), "user data") << name;
  EXPECT_TRUE(fs::is_directory(dir / ".test.INI.write-dir123"));
  EXPECT_EQ(Home::contents(dir / kFile), "[S]\nk=kept\n");
}

TEST(ProfileInterruptedWrites, LeftoversBesideALinksTargetAreRemoved) {
  Home home;
  const fs::path dotfiles = home.root() / "dotfiles";
  Home::put(dotfiles / kFile, "[S]\n");
  // The leftover sits beside the link's target, not beside the link in the profile directory.
  Home::put(dotfiles / ".test.INI.write-q9Q9q9", "half");
  fs::create_directories(home.profileDir());
  fs::create_symlink("../dotfiles/test.INI", home.profileDir() / kFile);
  rt::removeInterruptedProfileWrites(kFile);
  EXPECT_EQ(entriesOf(dotfiles), std::vector<std::string>{kFile});
  EXPECT_TRUE(fs::is_symlink(home.profileDir() / kFile));
}

struct OthersPlace {
  const char* name;
  // Cases that need a second user are skipped unless file_tree can provide one.
  bool needsOtherUser;
  // Builds the layout that must be refused, after the scratch home exists.
  std::function<void(Home&)> arrange;
};

class ProfileOthersPlace : public testing::TestWithParam<OthersPlace> {};

// A profile directory that others can change, or could have made or linked
// in the user's place: the write is lost and nothing anywhere under the
// configuration home is created, written or followed.
TEST_P(ProfileOthersPlace, IsNeverWrittenTo) {
  const OthersPlace& c = GetParam();
  if (c.needsOtherUser && !file_tree::otherUser())
    GTEST_SKIP() << "needs root to play another user";
  Home home;
  // A file outside the profile directory that some cases link to, so a followed link would change
  // it.
  Home::put(home.root() / "keep" / kFile, "[S]\nk=precious\n");
  c.arrange(home);
  // Snapshots the whole tree under the root, so any file created, written or followed shows as a
  // difference.
  const auto before = file_tree::picture(home.root());
  rt::writeProfileString("S", "k", "lumo", kFile);
  EXPECT_EQ(file_tree::picture(home.root()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileOthersPlace,
    testing::Values(
        OthersPlace{"ConfigHomeOthersCanWrite", false,
                    [](Home& h) { file_tree::setMode(h.root(), 0777); }},
        OthersPlace{"MissingConfigHomeInADirectoryOthersCanWrite", false,
                    [](Home& h) {
                      // The configuration home does not exist yet, and its parent is writable by
                      // all, so creating it there would be refused.
                      fs::create_directory(h.root() / "shared");
                      file_tree::setMode(h.root() / "shared", 0777);
                      ::setenv("XDG_CONFIG_HOME", (h.root() / "shared/config").c_str(), 1);
                    }},
        OthersPlace{"ProfileDirectoryOthersCanWrite", false,
                    [](Home& h) {
                      fs::create_directory(h.profileDir());
                      file_tree::setMode(h.profileDir(), 0777);
                      // The link in an open profile directory points at the precious file.
                      fs::create_symlink(h.root() / "keep" / kFile, h.profileDir() / kFile);
                    }},
        OthersPlace{"ProfileDirectoryOfSomeoneElse", true,
                    [](Home& h) {
                      // A sticky shared root, in which another user's directory stands where the
                      // profile directory would be.
                      file_tree::setMode(h.root(), 01777);
                      fs::create_directory(h.profileDir());
                      fs::create_symlink(h.root() / "keep" / kFile, h.profileDir() / kFile);
                      // Both the link and the directory belong to the other user.
                      file_tree::giveTo(h.profileDir() / kFile, *file_tree::otherUser());
                      file_tree::giveTo(h.profileDir(), *file_tree::otherUser());
                    }},
        OthersPlace{"ProfileDirectoryALinkInASharedDirectory", false,
                    [](Home& h) {
                      file_tree::setMode(h.root(), 01777);
                      // The profile directory is itself a link, placed in a sticky shared root.
                      fs::create_directory_symlink(h.root() / "keep", h.profileDir());
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// A configuration home shared by everyone, as the temporary directory is:
// lumo makes its own directory there, closed to others, and writes in it.
TEST(ProfileOthersPlace, SharedConfigHomeGetsAPrivateProfileDirectory) {
  Home home;
  // 01777, world-writable but sticky, as a temporary directory is.
  file_tree::setMode(home.root(), 01777);
  rt::writeProfileString("S", "k", "v", kFile);
  EXPECT_EQ(Home::contents(home.profileDir() / kFile), "[S]\nk=v\n");
  struct stat info {};
  // lstat, so a link in the directory's place would not pass as a directory.
  ASSERT_EQ(::lstat(home.profileDir().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// What root can meet: something other than a file in the file's place, or a
// configuration home that is not a directory. Reads give the default, writes
// are lost, and nothing in the way is harmed.
TEST(ProfileBadPlace, DirectoryInPlaceOfFile) {
  Home home;
  fs::path file = home.profileDir() / kFile;
  // A directory with content stands where the file would be.
  fs::create_directories(file / "inside");
  rt::writeProfileString("S", "k", "1", kFile);
  EXPECT_EQ(rt::readProfileString("S", "k", "dflt", kFile), "dflt");
  EXPECT_TRUE(fs::is_directory(file / "inside"));
  // No temporary file is left behind beside the directory.
  EXPECT_EQ(entriesOf(home.profileDir()), std::vector<std::string>{kFile});
}

TEST(ProfileBadPlace, ConfigHomeIsAFile) {
  Home home;
  fs::path notADirectory = home.root() / "plain";
  Home::put(notADirectory, "user data");
  ::setenv("XDG_CONFIG_HOME", notADirectory.c_str(), 1);
  rt::writeProfileString("S", "k", "1", kFile);
  EXPECT_EQ(rt::readProfileString("S", "k", "dflt", kFile), "dflt");
  EXPECT_EQ(Home::contents(notADirectory), "user data");
}

TEST(ProfileBadPlace, EmptyOrBlankFileName) {
  Home home;
  // "   " trims to an empty name, so both names are refused for reads and writes alike.
  for (const char* name : {"", "   "}) {
    rt::writeProfileString("S", "k", "1", name);
    EXPECT_EQ(rt::readProfileString("S", "k", "dflt", name), "dflt");
  }
  EXPECT_FALSE(fs::exists(home.profileDir()));
}

// Writers on several threads, each to keys of its own in one file: no write
// is lost to another thread's read-edit-replace.
TEST(ProfileThreads, ConcurrentWritersLoseNothing) {
  Home home;
  constexpr int kThreads = 4;
  constexpr int kRounds = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Four threads share two sections, T0 and T1, two threads each, and every thread writes its
      // own key.
      std::string section = "T" + std::to_string(t % 2);
      for (int round = 1; round <= kRounds; ++round) {
        rt::writeProfileString(section, "k" + std::to_string(t), std::to_string(round), kFile);
        // The read's result is ignored; it only interleaves reads with the other threads' writes.
        rt::readProfileString(section, "k" + std::to_string(t), "", kFile);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    // Each key must hold its thread's last round, 25. Any write lost to another thread's
    // replacement of the file would leave an older number or no key.
    EXPECT_EQ(
        rt::readProfileString("T" + std::to_string(t % 2), "k" + std::to_string(t), "", kFile),
        std::to_string(kRounds));
  }
}

}  // namespace
