#!/bin/sh
# usage: check_install.sh BUILD_DIR PROGRAM_DIR
# Installs the build into a temporary prefix and checks what a desktop
# needs of it. Prints every fault and fails when there was one.
build=$1
programdir=$2
prefix="$TMPDIR/prefix"
faults=0
fault() { echo "FAULT: $*"; faults=$((faults + 1)); }

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >"$TMPDIR/install.log" 2>&1 || { cat "$TMPDIR/install.log"; exit 1; }

# One program folder with everything the programs look for beside them.
for f in Fimbrel ZUP fimbrel-cli libNovelet.so Changes.qnw docs/userguide.html; do
  [ -f "$prefix/$programdir/$f" ] || fault "missing in the program folder: $f"
done
for f in Fimbrel ZUP fimbrel-cli; do
  [ -x "$prefix/$programdir/$f" ] || fault "not executable: $f"
done

# The launcher reaches the program from bin/, also through a link.
launcher="$prefix/bin/fimbrel"
[ -x "$launcher" ] || fault "no launcher in bin/"
target=$(sed -n 's|^exec "$here/\(.*\)/Fimbrel" "$@"$|\1|p' "$launcher")
[ -x "$prefix/bin/$target/Fimbrel" ] || fault "the launcher does not lead to the program: $target"

# The desktop entry passes a file and validates.
desktop="$prefix/share/applications/de.korvana.Fimbrel.desktop"
desktop-file-validate "$desktop" || fault "desktop-file-validate"
grep -q '^Exec=fimbrel %f$' "$desktop" || fault "Exec does not pass a file"
grep -q '^Categories=.*Office;.*Database;' "$desktop" || fault "categories"
grep -q '^MimeType=application/x-fimbrel-database;$' "$desktop" || fault "MIME type of the entry"

# The MIME type: the database compiles and names the glob and the magic.
mime="$prefix/share/mime"
update-mime-database "$mime" || fault "update-mime-database"
grep -q 'x-fimbrel-database' "$mime/globs2" 2>/dev/null || fault "no glob for .fmz"
grep -q 'x-fimbrel-database' "$mime/magic" 2>/dev/null || fault "no magic for the database"

# The icon: scalable and the PNG sizes, really PNGs of their size.
[ -f "$prefix/share/icons/hicolor/scalable/apps/de.korvana.Fimbrel.svg" ] || fault "no SVG icon"
for size in 16 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/de.korvana.Fimbrel.png"
  if [ ! -f "$png" ]; then fault "no ${size}px icon"; continue; fi
  # The PNG header's width, bytes 17..20, big-endian.
  width=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [ "$width" = "$size" ] || fault "${size}px icon is $width wide"
done

[ "$faults" = 0 ] && echo "install layout fine"
exit "$faults"
