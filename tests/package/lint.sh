#!/usr/bin/env bash
# Debian's own checkers accept the package made from this build: lintian,
# desktop-file-validate on its desktop entry and appstreamcli on its
# metainfo. Any error or warning fails, and so does any informational remark
# of lintian's but two (see below).
# Arguments: the source directory, the build directory and the version.
source "$(dirname "$0")/lib.bash"
source_dir=$1 build=$2 version=$3
deb="$scratch/lumo_${version}_$(dpkg --print-architecture).deb"

"$source_dir/scripts/package" "$build" "$scratch" >/dev/null || fail "scripts/package failed"

# The tests' builds (the default preset's and the sanitizers') are not made
# with Debian's hardening flags, and a sanitizer build never can be: these
# two remarks say so and are shown without failing. scripts/package builds
# the package for users with those flags and lintian checks it there.
unhardened="hardening-no-bindnow|hardening-no-fortify-functions"
status=0
# lumo's texts are Spanish, which lintian reads against an English word
# list ("posible"): its spelling check of the program is left out.
report=$(lintian --display-info --suppress-tags spelling-error-in-binary "$deb" 2>&1) || status=$?
[ -z "$report" ] || echo "$report"
# lintian ends with 2 when it found an error, anything else beyond 0 is its own failure.
[ "$status" -eq 0 ] || [ "$status" -eq 2 ] || fail "lintian could not check $deb"
faults=$(grep -E '^[EWI]: ' <<<"$report" | grep -vE "^I: lumo: ($unhardened)( |$)" || true)
[ -z "$faults" ] || fail "lintian objects to $(basename "$deb"):"$'\n'"$faults"

root="$scratch/root"
dpkg -x "$deb" "$root"
# desktop-file-validate ends with 0 after hints and warnings: any word from it fails.
entry="$root/usr/share/applications/lumo.desktop"
said=$(desktop-file-validate "$entry" 2>&1) || fail "the desktop entry does not validate: $said"
[ -z "$said" ] || fail "desktop-file-validate remarks on the desktop entry: $said"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml ||
  fail "appstreamcli finds errors or warnings in the metainfo"
echo "$(basename "$deb"): lintian, desktop-file-validate and appstreamcli accept it"
