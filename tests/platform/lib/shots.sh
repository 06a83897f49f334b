# Helpers for the window and browser tests: source it.

# Prints "R G B" of one pixel of an image, 0..255.
pixel_rgb() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# Fails unless the pixel is within 8 of the expected colour in every channel.
expect_pixel() {
  local file=$1 x=$2 y=$3 r=$4 g=$5 b=$6 got
  got=$(pixel_rgb "$file" "$x" "$y")
  read -r gr gg gb <<<"$got"
  local d
  for d in $((gr - r)) $((gg - g)) $((gb - b)); do
    if ((d < -8 || d > 8)); then
      echo "FAIL: $file pixel ($x,$y) is $got, expected $r $g $b"
      return 1
    fi
  done
}
