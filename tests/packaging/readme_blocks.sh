# Sourced by the tests that hold the README to what it shows. A part of the
# README is marked by "<!-- NAME -->" and "<!-- /NAME -->" lines.
#   readme_part README NAME   prints the lines between the two markers;
#   readme_code README NAME   prints the commands of the marked code block
#                             (the part without its ``` fence lines).
# Both fail when the README has no such part.

readme_part() {
    local readme=$1 name=$2 part
    part=$(awk -v first="<!-- $name -->" -v last="<!-- /$name -->" \
        '$0 == last { inside = 0 } inside { print } $0 == first { inside = 1 }' "$readme")
    [[ -n $part ]] || { echo "no part '$name' in $readme" >&2; return 1; }
    printf '%s\n' "$part"
}

readme_code() {
    local part
    part=$(readme_part "$1" "$2") || return 1
    grep -v '^```' <<<"$part"
}
