#!/bin/sh
# Draws the sample pictures with ImageMagick; run from this folder. The
# samples are for trying the layout previewer and the skeleton runtime, not
# game art.
set -e
cd "$(dirname "$0")"
L=layout
convert -size 768x1024 gradient:'#8fd3ff'-'#fff4d6' $L/sky.png
convert -size 768x220 xc:none -fill '#7cc96a' -stroke '#2e5a2a' -strokewidth 6 \
  -draw 'roundrectangle 3,30 764,260 60,60' $L/ground.png
convert -size 160x160 xc:none -fill '#ffd23f' -stroke '#e07b00' -strokewidth 8 -draw 'circle 80,80 80,8' \
  -fill '#fff7b0' -stroke none -draw 'circle 58,56 58,40' $L/sun.png
convert -size 220x110 xc:none -fill white -stroke '#9ab' -strokewidth 5 \
  -draw 'ellipse 70,70 55,35 0,360' -draw 'ellipse 140,60 70,45 0,360' -draw 'ellipse 110,80 90,26 0,360' $L/cloud.png
convert -size 80x80 xc:none -fill '#ffe14d' -stroke '#b8860b' -strokewidth 4 \
  -draw 'polygon 40,4 50,30 77,30 55,47 63,74 40,58 17,74 25,47 3,30 30,30' $L/star_a.png
convert -size 80x80 xc:none -fill '#ff7bc0' -stroke '#a0306a' -strokewidth 4 \
  -draw 'polygon 40,4 50,30 77,30 55,47 63,74 40,58 17,74 25,47 3,30 30,30' $L/star_b.png
convert -size 90x140 xc:none -stroke '#555' -strokewidth 2 -draw 'line 45,100 45,138' \
  -fill '#ff5a5a' -stroke '#8a1f1f' -strokewidth 5 -draw 'ellipse 45,52 40,48 0,360' \
  -fill '#ffc0c0' -stroke none -draw 'ellipse 30,34 8,14 0,360' $L/balloon.png
convert -size 120x120 xc:none -fill '#9b6bff' -stroke '#3d2377' -strokewidth 6 -draw 'circle 60,60 60,6' \
  -fill white -stroke none -draw 'polygon 60,22 70,50 98,50 75,66 84,94 60,77 36,94 45,66 22,50 50,50' $L/badge.png

F=dragonbones/flower
T=$(mktemp -d)
convert -size 20x160 xc:none -fill '#4caf50' -stroke '#1b5e20' -strokewidth 3 -draw 'roundrectangle 2,2 17,157 6,6' $T/stem.png
convert -size 100x100 xc:none -fill '#ff8fb1' -stroke '#a2325a' -strokewidth 5 -draw 'circle 50,50 50,4' \
  -fill '#ffd54f' -stroke '#b07a00' -strokewidth 4 -draw 'circle 50,50 50,28' $T/head.png
convert -size 100x100 xc:none -fill '#8fb1ff' -stroke '#324fa2' -strokewidth 5 -draw 'circle 50,50 50,4' \
  -fill '#ffffff' -stroke '#7a7a7a' -strokewidth 4 -draw 'circle 50,50 50,28' $T/head2.png
convert -size 70x34 xc:none -fill '#66bb6a' -stroke '#1b5e20' -strokewidth 3 -draw 'ellipse 35,17 32,14 0,360' $T/leaf.png
# Packed by hand at the positions flower_tex.json names.
convert -size 256x192 xc:none \
  $T/stem.png -geometry +0+0 -composite \
  $T/head.png -geometry +24+0 -composite \
  $T/head2.png -geometry +128+0 -composite \
  $T/leaf.png -geometry +24+100 -composite \
  $F/flower_tex.png
rm -rf "$T"
# No time stamps in the files, so the same script gives the same bytes.
mogrify -define png:exclude-chunk=date,time,tIME $L/*.png $F/*.png
