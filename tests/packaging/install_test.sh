#!/usr/bin/env bash
# Installs the cli component into a temporary DESTDIR under two prefixes and
# checks that the program, the man page, the bash, zsh and fish completions
# and the Debian files land under that prefix, and nothing anywhere else.
# Usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail=0

for prefix in /usr /opt/velk; do
    dest=$root/${prefix//\//_}
    DESTDIR=$dest cmake --install "$build" --component cli --prefix "$prefix" >/dev/null
    expected=(
        "bin/velk-cli"
        "share/man/man1/velk-cli.1.gz"
        "share/bash-completion/completions/velk-cli"
        "share/zsh/vendor-completions/_velk-cli"
        "share/fish/vendor_completions.d/velk-cli.fish"
        "share/lintian/overrides/velk-cli"
        "share/doc/velk-cli/copyright"
        "share/doc/velk-cli/changelog.Debian.gz"
    )
    for file in "${expected[@]}"; do
        [[ -f $dest$prefix/$file ]] || { echo "FAIL: $prefix/$file not installed"; fail=1; }
    done
    [[ -x $dest$prefix/bin/velk-cli ]] || { echo "FAIL: $prefix/bin/velk-cli not executable"; fail=1; }
    stray=$(cd "$dest" && find . -type f | sed 's|^\.||' | grep -v "^$prefix/" || true)
    [[ -z $stray ]] || { echo "FAIL: installed outside $prefix:"; echo "$stray"; fail=1; }
done

# The version of the page and of the changelog is the program's own.
dest=$root/_usr/usr
program=$("$dest/bin/velk-cli" --version)
[[ $program == "Version: $version" ]] || { echo "FAIL: program says '$program'"; fail=1; }
zcat "$dest/share/man/man1/velk-cli.1.gz" | head -1 | grep -qF "\"velk-cli $version\"" ||
    { echo "FAIL: man page is not of version $version"; fail=1; }
zcat "$dest/share/doc/velk-cli/changelog.Debian.gz" | head -1 | grep -qF "velk-cli ($version-" ||
    { echo "FAIL: changelog is not of version $version"; fail=1; }

[[ $fail -eq 0 ]] && echo "install: ok"
exit $fail
