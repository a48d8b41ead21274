#!/usr/bin/env bash
# Installs the cli component into a temporary DESTDIR under two prefixes and
# checks that exactly the files of the README's install table land there,
# under that prefix, that the README's line for root's ~/.bashrc makes an
# interactive bash load the completion, that the README's line for fish makes
# fish complete with XDG_DATA_DIRS unset, and that the uninstall target
# removes them all again, with every folder the install made and none that was
# there before; then that a whole install (no component) holds none of the
# files that only the Debian package needs.
# Usage: install_test.sh BUILD_DIR VERSION README
set -euo pipefail
build=$1 version=$2 readme=$3
source "$(dirname "$0")/readme_blocks.sh"
root=$(mktemp -d)
# The installs write their manifests and their record of made folders into
# the build folder: keep those of a real install from there, or its uninstall
# would miss it.
mkdir "$root/manifests"
cp -p "$build"/install_manifest*.txt "$build"/install_folders.txt "$root/manifests/" 2>/dev/null || true
restore() {
    rm -f "$build"/install_manifest*.txt "$build"/install_folders.txt
    cp -p "$root/manifests/"* "$build/" 2>/dev/null || true
    rm -rf "$root"
}
trap restore EXIT
fail=0

# The second column of the table between the install-table markers, one path a line.
table=$(readme_part "$readme" install-table)
mapfile -t expected < <(awk -F'|' 'NF > 3 && $3 ~ /`/ { split($3, cell, "`"); print cell[2] }' <<<"$table" | sort)
[[ ${#expected[@]} -ge 5 ]] || { echo "FAIL: no install table in $readme"; exit 1; }
bashrc_line=$(readme_code "$readme" root-bashrc)
fish_line=$(readme_code "$readme" fish-config)
# Folders there before the install, as on a system: the uninstall keeps them.
declare -A premade=([/usr]=$'bin\nshare\nshare/man\nshare/man/man1' [/opt/velk]='')

for prefix in /usr /opt/velk; do
    dest=$root/${prefix//\//_}
    rm -f "$build"/install_manifest*.txt "$build"/install_folders.txt
    while read -r folder; do [[ -n $folder ]] && mkdir -p "$dest$prefix/$folder"; done <<<"${premade[$prefix]}"
    DESTDIR=$dest cmake --install "$build" --component cli --prefix "$prefix" >/dev/null
    outside=$(cd "$dest" && find . -type f | sed 's|^\./||' | grep -v "^${prefix#/}/" || true)
    [[ -z $outside ]] || { echo "FAIL: installed outside $prefix:"; echo "$outside"; fail=1; }
    installed=$(cd "$dest$prefix" && find . -type f | sed 's|^\./||' | sort)
    [[ $installed == "$(printf '%s\n' "${expected[@]}")" ]] || {
        echo "FAIL: under $prefix the install differs from the README's table (< table, > installed):"
        diff <(printf '%s\n' "${expected[@]}") <(echo "$installed") || true
        fail=1
    }
    [[ -x $dest$prefix/bin/velk-cli ]] || { echo "FAIL: $prefix/bin/velk-cli not executable"; fail=1; }

    # An interactive, non-login bash with only that line in ~/.bashrc loads
    # the completion from the prefix on the first <Tab> (bash-completion
    # looks in XDG_DATA_DIRS, which holds /usr/local/share by default).
    echo "$bashrc_line" >"$root/.bashrc"
    loaded=$(HOME=$root XDG_DATA_DIRS=$dest$prefix/share bash -i -c \
        '__load_completion velk-cli && complete -p velk-cli' 2>/dev/null) || true
    [[ $loaded == "complete -F _velk_cli velk-cli" ]] ||
        { echo "FAIL: the README's ~/.bashrc line does not load the completion under $prefix ('$loaded')"; fail=1; }

    # fish with XDG_DATA_DIRS unset (Debian's default) reads no folder under
    # another prefix than /usr; the README's line for config.fish makes it.
    mkdir -p "$root/fish/config/fish"
    echo "${fish_line//\/usr\/local/$dest$prefix}" >"$root/fish/config/fish/config.fish"
    offered=$(env -u XDG_DATA_DIRS PATH="$dest$prefix/bin:$PATH" HOME=$root/fish XDG_CONFIG_HOME=$root/fish/config \
        XDG_DATA_HOME=$root/fish/data fish -c 'complete -C "velk-cli deal complete -"' 2>&1 | cut -f1) || true
    grep -qx -- --refund <<<"$offered" ||
        { echo "FAIL: with the README's config.fish line, fish does not complete from $prefix:"; echo "$offered"; fail=1; }

    if [[ $prefix == /usr ]]; then
        # The version of the page is the program's own.
        program=$("$dest/usr/bin/velk-cli" --version)
        [[ $program == "Version: $version" ]] || { echo "FAIL: program says '$program'"; fail=1; }
        # sed reads the whole page: head would leave zcat to die of SIGPIPE, failing the pipeline.
        zcat "$dest/usr/share/man/man1/velk-cli.1.gz" | sed -n 1p | grep -qF "\"velk-cli $version\"" ||
            { echo "FAIL: man page is not of version $version"; fail=1; }
    fi

    DESTDIR=$dest cmake --build "$build" --target uninstall >/dev/null
    left_files=$(find "$dest" ! -type d)
    [[ -z $left_files ]] || { echo "FAIL: uninstall under $prefix left:"; echo "$left_files"; fail=1; }
    left_folders=$(cd "$dest$prefix" 2>/dev/null && find . -mindepth 1 -type d | sed 's|^\./||' | sort) || true
    [[ $left_folders == "${premade[$prefix]}" ]] || {
        echo "FAIL: uninstall under $prefix left other folders than those there before (< before, > left):"
        diff <(echo "${premade[$prefix]}") <(echo "$left_folders") || true
        fail=1
    }
    [[ -n ${premade[$prefix]} || ! -e $dest$prefix ]] || { echo "FAIL: uninstall left the prefix $prefix it made"; fail=1; }
done

# A whole install takes the daemon too, and still no Debian-only file.
dest=$root/whole
rm -f "$build"/install_manifest*.txt "$build"/install_folders.txt
DESTDIR=$dest cmake --install "$build" --prefix /usr/local >/dev/null
debian_only=$(cd "$dest" && find . -path '*/share/doc/*' -o -path '*/share/lintian/*')
[[ -z $debian_only ]] || { echo "FAIL: a source install holds Debian package files:"; echo "$debian_only"; fail=1; }
DESTDIR=$dest cmake --build "$build" --target uninstall >/dev/null
[[ -z $(find "$dest" ! -type d) ]] || { echo "FAIL: uninstall of the whole install left files"; fail=1; }
[[ ! -e $dest/usr/local ]] || { echo "FAIL: uninstall of the whole install left folders it made"; fail=1; }

[[ $fail -eq 0 ]] && echo "install: ok"
exit $fail
