#!/usr/bin/env bash
# Makes the shipped effect clips: the five category folders under "Sound/" with their pads, among them the
# greeting and farewell clips of "萝莉音效". Effects are synthesised with sox, the three voice categories speak
# Mandarin through espeak-ng; everything is encoded by lame as 44.1 kHz mono MP3 at 64 kbit/s.
# The output is repeatable: the same tools give the same files.
#
#   tools/make_effect_clips.sh [OUTPUT_FOLDER]     (default: assets, the program folder as shipped)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${1:-$ROOT/assets}"
SOUND="$OUT/Sound"
RATE=44100

for tool in sox soxi lame espeak-ng; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (packages sox, lame, espeak-ng)" >&2; exit 1; }
done
espeak-ng --voices=cmn | grep -q cmn || { echo "espeak-ng has no Mandarin voice (cmn)" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
SOX=(sox -R -D -V1)

# A fresh temporary wave file name (unique also from inside a command substitution).
tmp() { mktemp "$WORK/XXXXXXXX.wav"; }
# Silence of the given length.
silence() { local f; f="$(tmp)"; "${SOX[@]}" -n -r $RATE -c 1 "$f" trim 0 "$1"; echo "$f"; }
# Mixes waves (each already starting at its own offset) into one.
mix() {
    local f; f="$(tmp)"
    if [ $# -eq 1 ]; then cp "$1" "$f"; else "${SOX[@]}" -m "$@" "$f"; fi
    echo "$f"
}
# A wave delayed by the given seconds.
delay() { local f; f="$(tmp)"; "${SOX[@]}" "$1" "$f" pad "$2"; echo "$f"; }

# Normalises, keeps the clip between 1 and 4 seconds and encodes it as CATEGORY/NAME.mp3.
encode() {
    local wave="$1" category="$2" name="$3"
    local final; final="$(tmp)"
    "${SOX[@]}" "$wave" -r $RATE -c 1 -b 16 "$final" trim 0 3.9 norm -2
    local length; length="$(soxi -D "$final")"
    if awk -v l="$length" 'BEGIN { exit !(l < 1.0) }'; then
        local padded; padded="$(tmp)"
        "${SOX[@]}" "$final" "$padded" pad 0 "$(awk -v l="$length" 'BEGIN { print 1.05 - l }')"
        final="$padded"
    fi
    mkdir -p "$SOUND/$category"
    lame --silent --noreplaygain -b 64 -m m "$final" "$SOUND/$category/$name.mp3"
    printf '%6.2f s  %s\n' "$(soxi -D "$SOUND/$category/$name.mp3")" "$category/$name.mp3"
}

# Speaks a Mandarin phrase: VARIANT PITCH SPEED TEXT [sox effects...].
speak() {
    local variant="$1" pitch="$2" speed="$3" text="$4"
    shift 4
    local raw; raw="$(tmp)"
    local f; f="$(tmp)"
    espeak-ng -v "cmn+$variant" -p "$pitch" -s "$speed" -w "$raw" "$text"
    "${SOX[@]}" "$raw" -r $RATE -c 1 "$f" "$@" pad 0.08 0.12
    echo "$f"
}

# ---- sounds built from noise and tones ----

clap() {  # one hand clap of a given colour (centre frequency)
    local f; f="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$f" synth 0.05 whitenoise band "$1" 900 fade q 0.002 0.05 0.045
    echo "$f"
}

applause() {
    # Bash gives every subshell a new random seed, so the crowd's timings are seeded here, in the shell that
    # draws them, and never drawn inside a command substitution.
    RANDOM=4242
    local clappers=() c i pieces start gap
    for c in 900 1100 1300 1500 1700 1900 2100 2300 1000 1600 2000 2500; do
        local one; one="$(clap $c)"
        start=$((RANDOM % 25 + 1))
        pieces=("$(silence "0.$start")")
        for i in $(seq 1 12); do
            gap=$((RANDOM % 12 + 14))
            pieces+=("$one" "$(silence "0.$gap")")
        done
        local track; track="$(tmp)"
        "${SOX[@]}" "${pieces[@]}" "$track" vol "0.$((RANDOM % 5 + 5))"
        clappers+=("$track")
    done
    local f; f="$(tmp)"
    "${SOX[@]}" -m "${clappers[@]}" "$f" trim 0 3.2 fade t 0.15 3.2 0.9 reverb 30
    echo "$f"
}

laughter() {
    local a b c
    a="$(speak m3 45 230 "哈哈哈哈哈哈")"
    b="$(delay "$(speak f2 70 250 "哈哈哈哈哈")" 0.18)"
    c="$(delay "$(speak f4 90 240 "嘿嘿嘿哈哈")" 0.35)"
    local f; f="$(tmp)"
    "${SOX[@]}" -m "$a" "$b" "$c" "$f" reverb 40
    echo "$f"
}

drum_roll() {
    local stroke; stroke="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$stroke" synth 0.0625 whitenoise band 2200 1800 fade q 0.001 0.0625 0.055
    local strokes=() i
    for i in $(seq 1 36); do strokes+=("$stroke"); done
    local roll; roll="$(tmp)"
    "${SOX[@]}" "${strokes[@]}" "$roll" fade l 2.0 0 0
    local crash; crash="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$crash" synth 1.2 whitenoise highpass 3500 fade q 0.003 1.2 1.15
    local boom; boom="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$boom" synth 0.5 sine 70:40 fade q 0.002 0.5 0.45 vol 2
    local hit; hit="$(mix "$crash" "$boom")"
    local f; f="$(tmp)"
    "${SOX[@]}" "$roll" "$hit" "$f"
    echo "$f"
}

cheers() {
    local bed; bed="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$bed" synth 3.2 pinknoise sinc 250-3000 fade h 0.4 3.2 1.2 vol 0.35
    local voices=("$bed")
    voices+=("$(delay "$(speak m3 40 170 "好耶")" 0.05)")
    voices+=("$(delay "$(speak f2 75 170 "哇哦")" 0.25)")
    voices+=("$(delay "$(speak m1 55 160 "太棒了")" 0.5)")
    voices+=("$(delay "$(speak f4 90 180 "好耶")" 0.8)")
    voices+=("$(delay "$(speak m2 35 150 "哇")" 1.1)")
    local f; f="$(tmp)"
    "${SOX[@]}" -m "${voices[@]}" "$f" trim 0 3.3 fade t 0 3.3 0.6 reverb 50
    echo "$f"
}

ding() {
    local a b c
    a="$(tmp)"; b="$(tmp)"; c="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$a" synth 1.6 sine 1760 fade l 0.004 1.6 1.58
    "${SOX[@]}" -n -r $RATE -c 1 "$b" synth 1.6 sine 2637 fade l 0.004 1.2 1.18 vol 0.5
    "${SOX[@]}" -n -r $RATE -c 1 "$c" synth 1.6 sine 4400 fade l 0.002 0.5 0.49 vol 0.25
    mix "$a" "$b" "$c"
}

whoosh() {
    local f; f="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$f" synth 1.1 pinknoise sinc 400-4000 fade h 0.6 1.1 0.5 phaser 0.6 0.66 3 0.6 2 -t
    echo "$f"
}

tone() {  # WAVEFORM FREQUENCY SECONDS
    local f; f="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$f" synth "$3" "$1" "$2" fade q 0.01 "$3" 0.06
    echo "$f"
}

fanfare() {
    local f; f="$(tmp)"
    "${SOX[@]}" "$(tone sawtooth 523 0.14)" "$(tone sawtooth 659 0.14)" "$(tone sawtooth 784 0.14)" \
        "$(tone sawtooth 1047 0.9)" "$f" lowpass 2800 reverb 35
    echo "$f"
}

sad_trombone() {
    local notes=() tune
    for tune in "392-370 0.45" "370-349 0.45" "349-330 0.45"; do
        local note; note="$(tmp)"
        # shellcheck disable=SC2086
        "${SOX[@]}" -n -r $RATE -c 1 "$note" synth ${tune#* } sawtooth ${tune% *} fade q 0.02 ${tune#* } 0.08
        notes+=("$note")
    done
    local last; last="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$last" synth 1.3 sawtooth 330-311 tremolo 6 45 fade q 0.02 1.3 0.4
    local f; f="$(tmp)"
    "${SOX[@]}" "${notes[@]}" "$last" "$f" lowpass 1400
    echo "$f"
}

crickets() {
    local chirp; chirp="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$chirp" synth 0.16 sine 4600 tremolo 45 100 fade q 0.01 0.16 0.03
    local gap; gap="$(silence 0.09)"
    local pause; pause="$(silence 0.55)"
    local pieces=() i
    for i in 1 2 3 4; do pieces+=("$chirp" "$gap" "$chirp" "$gap" "$chirp" "$pause"); done
    local song; song="$(tmp)"
    "${SOX[@]}" "${pieces[@]}" "$song" vol 0.6
    local night; night="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$night" synth 3.4 brownnoise lowpass 600 vol 0.15
    local f; f="$(tmp)"
    "${SOX[@]}" -m "$song" "$night" "$f" trim 0 3.4 fade t 0.2 3.4 0.5
    echo "$f"
}

heartbeat() {
    local lub dub; lub="$(tmp)"; dub="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$lub" synth 0.14 sine 60:45 fade q 0.005 0.14 0.12
    "${SOX[@]}" -n -r $RATE -c 1 "$dub" synth 0.12 sine 52:40 fade q 0.005 0.12 0.1 vol 0.7
    local s1 s2; s1="$(silence 0.12)"; s2="$(silence 0.42)"
    local f; f="$(tmp)"
    "${SOX[@]}" "$lub" "$s1" "$dub" "$s2" "$lub" "$s1" "$dub" "$s2" "$lub" "$s1" "$dub" "$s2" "$f" \
        lowpass 200 gain 6
    echo "$f"
}

suspense() {
    local low high; low="$(tmp)"; high="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$low" synth 3.6 sawtooth 55 synth 3.6 sine amod 1.5 lowpass 300
    "${SOX[@]}" -n -r $RATE -c 1 "$high" synth 3.6 sine 880-1318 tremolo 9 60 vol 0.25
    local f; f="$(tmp)"
    "${SOX[@]}" -m "$low" "$high" "$f" fade h 1.5 3.6 0.4
    echo "$f"
}

thunder() {
    local f; f="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$f" synth 3.6 brownnoise lowpass 500 tremolo 7 50 fade q 0.05 3.6 3.2 gain 4
    echo "$f"
}

rain() {
    local f; f="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$f" synth 3.5 pinknoise highpass 700 lowpass 7000 fade h 0.6 3.5 0.8
    echo "$f"
}

boing() {
    local f; f="$(tmp)"
    "${SOX[@]}" -n -r $RATE -c 1 "$f" synth 1.2 sine 180-520 tremolo 14 70 fade q 0.01 1.2 0.5 vol 0.9
    echo "$f"
}

# ---- the categories ----

rm -rf "$SOUND/热门音效" "$SOUND/气氛音效" "$SOUND/萝莉音效" "$SOUND/少女音效" "$SOUND/渣男音效"

encode "$(applause)" 热门音效 掌声
encode "$(laughter)" 热门音效 笑声
encode "$(cheers)" 热门音效 欢呼
encode "$(drum_roll)" 热门音效 鼓声
encode "$(ding)" 热门音效 叮
encode "$(whoosh)" 热门音效 嗖
encode "$(fanfare)" 热门音效 胜利
encode "$(sad_trombone)" 热门音效 失败

encode "$(crickets)" 气氛音效 尴尬
encode "$(heartbeat)" 气氛音效 心跳
encode "$(suspense)" 气氛音效 紧张
encode "$(thunder)" 气氛音效 打雷
encode "$(rain)" 气氛音效 下雨
encode "$(boing)" 气氛音效 惊讶

# A little girl: the highest voice, raised further.
cute() { speak f4 99 "${2:-170}" "$1" pitch 300; }
encode "$(cute "我喜欢你")" 萝莉音效 我喜欢你       # greeting at start
encode "$(cute "拜拜啦" 190)" 萝莉音效 告别拜拜  # farewell at exit: the exit waits only 2 s
encode "$(cute "谢谢哥哥")" 萝莉音效 谢谢哥哥
encode "$(cute "哥哥好厉害")" 萝莉音效 哥哥好厉害
encode "$(cute "欢迎来到直播间")" 萝莉音效 欢迎来到直播间
encode "$(cute "么么哒")" 萝莉音效 么么哒

# A young woman.
girl() { speak f2 75 170 "$1" pitch 120; }
encode "$(girl "谢谢你的礼物")" 少女音效 谢谢礼物
encode "$(girl "欢迎新朋友")" 少女音效 欢迎新朋友
encode "$(girl "点个关注吧")" 少女音效 点个关注吧
encode "$(girl "大家晚上好")" 少女音效 大家晚上好
encode "$(girl "爱你们哟")" 少女音效 爱你们哟

# A smooth-talking man: low and slow.
smooth() { speak m3 30 150 "$1" pitch -120 bass +4; }
encode "$(smooth "多喝热水")" 渣男音效 多喝热水
encode "$(smooth "你是个好人")" 渣男音效 你是个好人
encode "$(smooth "我只爱你一个")" 渣男音效 我只爱你一个
encode "$(smooth "在吗")" 渣男音效 在吗
encode "$(smooth "早点睡吧，宝贝")" 渣男音效 早点睡吧

du -sh "$SOUND" | awk '{ print "total: " $1 }'
