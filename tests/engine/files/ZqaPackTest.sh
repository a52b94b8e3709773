#!/usr/bin/env bash
# Round trip through the packer command: build an archive of a folder with
# plain and compressed members, list it, extract every member byte for byte,
# verify the signature, and see a flipped byte fail verification.
#   $1  path of the zqapack program
set -euo pipefail
pack="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/in/Data/Config"
printf '<Doc><m_A>1</m_A></Doc>\r\n' > "$work/in/Data/Config/Assets.xml"
head -c 70000 /dev/zero | tr '\0' 'q' > "$work/in/Data/big.txt"
printf 'x' > "$work/in/one.bin"

for mode in "" "-c"; do
  archive="$work/test$mode.zqa"
  "$pack" create $mode -s "$archive" "$work/in"
  listing="$("$pack" list "$archive")"
  [ "$(printf '%s\n' "$listing" | wc -l)" -eq 3 ] || { echo "expected 3 members: $listing"; exit 1; }
  if [ "$mode" = "-c" ]; then
    printf '%s\n' "$listing" | grep -q ' z .*data/big.txt' || { echo "big member not compressed: $listing"; exit 1; }
  fi
  for member in data/config/assets.xml data/big.txt one.bin; do
    "$pack" extract "$archive" "$member" "$work/out"
    case "$member" in
      data/config/assets.xml) original="$work/in/Data/Config/Assets.xml" ;;
      data/big.txt) original="$work/in/Data/big.txt" ;;
      *) original="$work/in/one.bin" ;;
    esac
    cmp "$work/out" "$original"
  done
  "$pack" verify "$archive"
done

# One flipped byte in a member's data must fail verification.
archive="$work/test.zqa"
size=$(stat -c %s "$archive")
printf 'Z' | dd of="$archive" bs=1 seek=1050 conv=notrunc status=none
[ "$(stat -c %s "$archive")" -eq "$size" ]
if "$pack" verify "$archive"; then echo "flipped byte verified"; exit 1; fi

# A usage error is told apart from a failure.
set +e
"$pack" frobnicate >/dev/null 2>&1
[ $? -eq 2 ] || { echo "usage error not reported as 2"; exit 1; }
"$pack" list "$work/missing.zqa" >/dev/null 2>&1
[ $? -eq 1 ] || { echo "missing archive not reported as 1"; exit 1; }
echo "zqapack round trip ok"
