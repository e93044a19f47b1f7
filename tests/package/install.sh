#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: every file is there, the desktop
# entry and the metainfo validate, the entry starts the installed lumo in the
# directory that holds "Semaforo.ico", the man page reads cleanly, and the
# installed lumo reports its version.
# Arguments: the build directory and the version lumo must report.
source "$(dirname "$0")/lib.bash"
build=$1 version=$2
prefix="$scratch/prefix with space"

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  fail "cmake --install failed: $(cat "$scratch/install.log")"
expect_installed_files "$prefix"

desktop="$prefix/share/applications/lumo.desktop"
desktop-file-validate "$desktop" || fail "$desktop does not validate"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml ||
  fail "the metainfo does not validate"
grep -qxF "Exec=\"$prefix/bin/lumo\"" "$desktop" || fail "the entry does not start $prefix/bin/lumo"
grep -qxF "Path=$prefix/share/lumo" "$desktop" || fail "the entry does not start in $prefix/share/lumo"
grep -qF "<release version=\"$version\"" "$prefix"/share/metainfo/*.metainfo.xml ||
  fail "the metainfo's release is not $version"

# Long installed paths may not fit a line; every other warning is a fault.
warnings=$(groff -man -Tutf8 -ww -Wbreak -z "$prefix/share/man/man1/lumo.1" 2>&1)
[ -z "$warnings" ] || fail "the man page has faults: $warnings"
grep -qF "$prefix/share/lumo" "$prefix/share/man/man1/lumo.1" ||
  fail "the man page does not name the installed data directory"

[ "$("$prefix/bin/lumo" --version)" = "lumo $version" ] || fail "the installed lumo is not $version"
echo "cmake --install: every file in place, desktop entry and metainfo valid"
