#!/usr/bin/env bash
# Builds the Debian package from the built tree in a scratch folder, checks what
# it holds and what it depends on, lets lintian look for errors, and runs the
# programs from an extracted copy: kvtool, run by a user who cannot write the
# program folder, lays out and uses the same per-user folder as the program.
# Arguments: CPACK BUILD_DIR SCRATCH VERSION LINTIAN
set -euo pipefail
cpack=$1 build=$2 scratch=$3 version=$4 lintian=$5

fail() {
    echo "package check: $*" >&2
    exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack failed"
fi
deb=$scratch/kelvaro_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "cpack made no $deb: $(ls "$scratch")"

echo "--- contents of $(basename "$deb")"
contents=$(dpkg-deb --contents "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }')
echo "$contents"
for entry in \
    "./usr/bin/kelvaro -> ../lib/kelvaro/kelvaro" \
    "./usr/bin/kvtool -> ../lib/kelvaro/kvtool" \
    ./usr/lib/kelvaro/kelvaro ./usr/lib/kelvaro/libkelvaro_program.so \
    ./usr/lib/kelvaro/kvtool ./usr/lib/kelvaro/kv_html \
    ./usr/lib/kelvaro/kv_thumb ./usr/lib/kelvaro/10000000.dat ./usr/lib/kelvaro/kelvaro.html \
    ./usr/lib/kelvaro/data/ ./usr/lib/kelvaro/custom/custom.txt.example \
    ./usr/share/applications/kelvaro.desktop ./usr/share/mime/packages/kelvaro.xml \
    ./usr/share/icons/hicolor/48x48/apps/kelvaro.png \
    ./usr/share/icons/hicolor/scalable/apps/kelvaro.svg \
    ./usr/share/icons/hicolor/48x48/mimetypes/application-x-kelvaro-package.png \
    ./usr/share/man/man1/kelvaro.1.gz ./usr/share/man/man1/kvtool.1.gz \
    ./usr/share/doc/kelvaro/copyright ./usr/share/doc/kelvaro/changelog.gz; do
    grep -qxF "$entry" <<<"$contents" || fail "the package lacks $entry"
done
stray=$(grep -v '^\./usr/\(bin\|lib/kelvaro\|share\)\(/\|$\)\|^\./$\|^\./usr/$\|^\./usr/lib/$' <<<"$contents" || true)
[ -z "$stray" ] || fail "the package holds more than the program: $stray"

depends=$(dpkg-deb --field "$deb" Depends)
echo "--- Depends: $depends"
for library in libc6 libqt6widgets6 libqt6network6 libexiv2-27; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library"
done

echo "--- lintian"
"$lintian" --fail-on error "$deb" || fail "lintian found errors"

root=$(mktemp -d)
trap 'chmod -R u+w "$root"; rm -rf "$root"' EXIT
chmod 755 "$root"
dpkg-deb -x "$deb" "$root/extracted"
programs=$root/extracted/usr/bin
[ "$("$programs/kelvaro" --version)" = "Kelvaro $version" ] || fail "kelvaro --version: $("$programs/kelvaro" --version)"
"$programs/kvtool" --help | grep -q "^  import-xmp" || fail "kvtool --help lacks import-xmp"

# A user who cannot write the program folder: for root, the user nobody.
home=$root/home
mkdir "$home"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
else
    chmod -R a-w "$root/extracted/usr/lib/kelvaro"
fi
settings=$(env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/share" \
    "${as_user[@]}" "$programs/kvtool" settings) || fail "kvtool settings failed as a user"
user_folder=$home/share/Kelvaro/Kelvaro
for file in 10000000.dat data custom/custom.txt.example; do
    [ -e "$user_folder/$file" ] || fail "kvtool did not lay out $user_folder/$file"
done
grep -q '"seconds":"5"' <<<"$settings" || fail "kvtool settings: $settings"
echo "--- kvtool uses $user_folder"

# The program itself starts from the package, through the link in bin: the
# executable finds the program's library beside it, and runs until stopped.
rc=0
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/share" QT_QPA_PLATFORM=offscreen \
    "${as_user[@]}" timeout 5 "$programs/kelvaro" >"$scratch/kelvaro.log" 2>&1 || rc=$?
[ "$rc" -eq 124 ] || fail "kelvaro from the package ended at once (exit $rc): $(cat "$scratch/kelvaro.log")"
echo "--- kelvaro runs from the package"
