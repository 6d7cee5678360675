#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz targets into NAME/seeds/ (the committed corpus besides the
assets and fixtures that targets.txt names). Run from anywhere; it rewrites the same files each time."""
import os
import sqlite3
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, target, "seeds")
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


# PNG: colour types and bit depths the shipped art does not use, and an interlaced image.
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def png(width, height, colour_type, depth, rows, extra=b"", interlace=0):
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


def plain_rows(width, height, bytes_per_pixel, pixel):
    return b"".join(b"\x00" + b"".join(pixel(x, y) for x in range(width)) for y in range(height))


put("png", "gray8.png", png(4, 4, 0, 8, plain_rows(4, 4, 1, lambda x, y: bytes([x * 60 + y]))))
put("png", "gray_alpha8.png", png(3, 2, 4, 8, plain_rows(3, 2, 2, lambda x, y: bytes([x * 80, 255 - y * 100]))))
put("png", "palette_trns.png",
    png(4, 2, 3, 8, plain_rows(4, 2, 1, lambda x, y: bytes([(x + y) % 3])),
        extra=chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255])) + chunk(b"tRNS", bytes([255, 128, 0]))))
put("png", "rgba16.png", png(2, 2, 6, 16, plain_rows(2, 2, 8, lambda x, y: struct.pack(">HHHH", x * 65535, y * 65535, 4660, 40000))))
put("png", "rgb8_paeth.png", png(2, 2, 2, 8, b"\x04" + bytes(6) + b"\x04" + bytes([10, 20, 30, 40, 50, 60])))
# Adam7 of a 3 x 3 RGBA image: passes 1 (0,0), 4 (2,0), 5 (0,2) (2,2), 6 (1,0) (1,2), 7 row 1.
def px(x, y):
    return bytes([x * 100, y * 100, 50, 255])
passes = [[(0, 0)], [(2, 0)], [(0, 2), (2, 2)], [(1, 0)], [(1, 2)], [(0, 1), (1, 1), (2, 1)]]
interlaced = b"\x00" + px(0, 0) + b"\x00" + px(2, 0) + b"\x00" + px(0, 2) + px(2, 2)
interlaced += b"\x00" + px(1, 0) + b"\x00" + px(1, 2) + b"\x00" + px(0, 1) + px(1, 1) + px(2, 1)
put("png", "interlaced_rgba.png", png(3, 3, 6, 8, interlaced, interlace=1))


# WAV: 16-bit mono, a stereo file with a chunk before "data", 32-bit float, an odd-sized chunk.
def wav(rate, channels, bits, samples, fmt_tag=1, before_data=b""):
    block = channels * bits // 8
    data = bytes(samples * block)
    fmt = struct.pack("<HHIIHH", fmt_tag, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + before_data + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


put("audio", "mono16.wav", wav(8000, 1, 16, 800))
put("audio", "stereo_list.wav", wav(44100, 2, 16, 441, before_data=b"LIST" + struct.pack("<I", 5) + b"INFOx\x00"))
put("audio", "float32.wav", wav(22050, 1, 32, 220, fmt_tag=3))

# The settings store: as the game leaves it, a table of another shape, and an empty database.
def store(name, schema, rows, folder="seeds"):
    folder = os.path.join(HERE, "store", folder)
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name)
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute("PRAGMA page_size=512")
    db.execute(schema)
    db.executemany("INSERT INTO kv VALUES(?, ?)" if "value" in schema else "INSERT INTO kv VALUES(?, ?, ?)", rows)
    db.commit()
    db.execute("VACUUM")
    db.close()


store("settings.sqlite", "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value)",
      [("CLEAR_STAGE", 4), ("BEST_SCORE", 1200), ("SOUND_EFFECT", 1), ("VOLUME", 0.5),
       ("RANKING", '[{"ranking":1,"score":1004,"name":"KIM"}]'), ("EXTERNAL_VERSION", "1.0.0"), ("BLOB", b"\x00\xff")])
# A kv table of another shape loses every write; its input waits in repro-pending/ until the store checks the shape.
store("other_shape.sqlite", "CREATE TABLE kv(k TEXT, v TEXT, extra INTEGER)", [("CLEAR_STAGE", "4", 1)],
      folder="repro-pending")

# The ranking value as the store holds it.
put("ranking", "built_in.json",
    '[{"ranking":1,"score":1004,"name":"KIM"},{"ranking":2,"score":999,"name":"AAA"},'
    '{"ranking":3,"score":820,"name":"JOE"},{"ranking":10,"score":118,"name":"RAY"}]')
put("ranking", "odd_members.json",
    '[{"ranking":"1","score":2147483648,"name":7},{"score":-5},null,[],{"name":"\\u00e9\\ud83d\\ude00"}]')

# Plain configuration texts of the shape the launch reads (the shipped ones are enciphered).
put("game_config", "plain.json",
    '{"android":{"store":"https://store.example/app","more_games":"https://example.org/more"},'
    '"first_coin":100,"max_score":999999}')
put("game_config", "odd_numbers.json", '{"android":{"store":7},"first_coin":1e300,"max_score":-2.5}')
put("plugin_config", "plain.json",
    '{"android":{"ads":{"test":0,"auto_load_interval":30,"app_id":"app-1","banner_unit_id":"b-1",'
    '"interstitial_unit_id":"i-1","rewarded_video_unit_id":"r-1"}}}')
put("plugin_config", "test_ads.json", '{"android":{"ads":{"test":1,"auto_load_interval":-1,"app_id":"x"}}}')

put("command_line", "headless", b"--headless\x00--seed\x007\x00--script\x00run.txt\x00--data-dir=/tmp/d")
put("command_line", "device", b"--device\x00tablet\x00--lang\x00ko\x00--autoplay\x003\x00--no-ads\x00--live-refs")
put("command_line", "show", b"--show=pause\x00--render\x00--headless\x00--assets\x00a")
put("command_line", "help", b"--help")

put("utf8", "mixed.txt", "Stage 3 \u00e9t\u00e9 \ud55c\uad6d\uc5b4 \U0001F600 \u200b end")
put("utf8", "broken.bin", b"a\xc0\xaf\xe0\x80\xaf\xed\xa0\x80\xf4\x90\x80\x80\xf0\x9f\x98\xc3")

put("colour", "plain.txt", "10, 20, 30")
put("colour", "odd.txt", " 300 ,-1,\t2e3 ")

put("scenario", "references.txt",
    "wait 0.5\nframes @frame\ntap @fingers.0.x @fingers.0.y+10\n"
    "expect game.timer.elapsed < @game.timer.limit\nexpect popups.0.type == \"PAUSE\"\n"
    "expect game.points contains 2\nexpect scene != null\ndrag 1 2 3 4 @time-1.5\n")
