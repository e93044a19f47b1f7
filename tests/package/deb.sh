#!/usr/bin/env bash
# scripts/package makes lumo_<version>_<arch>.deb; its dependencies come from
# the shared libraries lumo links; unpacked into a scratch root it holds every
# file (the manual page compressed), and the lumo in it reports its version and starts up to its first box.
# Arguments: the source directory, the build directory and the version.
source "$(dirname "$0")/lib.bash"
source_dir=$1 build=$2 version=$3
arch=$(dpkg --print-architecture)
deb="$scratch/lumo_${version}_${arch}.deb"

"$source_dir/scripts/package" "$build" "$scratch" >/dev/null || fail "scripts/package failed"
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$scratch")"
[ "$(dpkg-deb -f "$deb" Package)" = lumo ] || fail "the package is not named lumo"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
  [[ "$depends" == *"$library "* ]] || fail "Depends lacks $library: $depends"
done
# The Wayland platform is a plugin the program does not link.
[[ "$depends" =~ (^|, )qt6-wayland(,|$) ]] || fail "Depends lacks qt6-wayland: $depends"

root="$scratch/root"
dpkg -x "$deb" "$root"
# The package holds the manual page compressed; unpacked, it holds every file.
man="$root/usr/share/man/man1/lumo.1"
gzip -t "$man.gz" || fail "the package's manual page is not lumo.1.gz"
gzip -d "$man.gz"
expect_installed_files "$root/usr"
grep -qxF "Path=/usr/share/lumo" "$root/usr/share/applications/lumo.desktop" ||
  fail "the packaged entry does not start lumo in /usr/share/lumo"
[ "$("$root/usr/bin/lumo" --version)" = "lumo $version" ] || fail "the packaged lumo is not $version"
expect_first_box "$root/usr/bin/lumo"
echo "$(basename "$deb"): depends on $depends"
