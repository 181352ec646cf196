#!/usr/bin/env python3
"""Writes the seed inputs of the uplink library's fuzz targets into the folders beside this file:
zip/, kxcp_ftp/, tftp/, ciphers/, uboot/, xmodem/ and netbuf/ (the key and box seeds come from
generate.lua, which needs the library's script host). Run it again after an input format changes.
"""

import io
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))


def seeds(folder, named):
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    for name, data in named.items():
        with open(os.path.join(path, name + ".seed"), "wb") as f:
            f.write(data)


def zip_image(members, compression, **options):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", compression=compression, **options) as z:
        for name, data in members:
            z.writestr(name, data)
    return out.getvalue()


# fuzz_uplink_zip: an archive image.
text = b"REQUIRED_TUNEDESK_VERSION 6\nPARCEL_VERSION 3\n" * 4
seeds("zip", {
    "stored": zip_image([("meta.txt", text), ("empty.bin", b"")], zipfile.ZIP_STORED),
    "deflate": zip_image([("values.txt", text * 8), ("dir/", b""), ("dir/a.txt", b"abc")], zipfile.ZIP_DEFLATED),
    "bzip2": zip_image([("logic.txt", text * 8)], zipfile.ZIP_BZIP2),
    "zip64": zip_image([("big.txt", text)], zipfile.ZIP_DEFLATED, allowZip64=True),
})


def stated_size(image, size):
    """The image with its first member's uncompressed size set to size in both of its records."""
    image = bytearray(image)
    struct.pack_into("<I", image, 22, size)
    central = image.index(b"PK\x01\x02")
    struct.pack_into("<I", image, central + 24, size)
    return bytes(image)


# bzip2 members whose stated size is only a claim: gigabytes for a few hundred bytes of stream, a
# size the stream runs past, one it ends before.
bzip2_info = zipfile.ZipInfo("logic.txt", (2024, 1, 1, 0, 0, 0))
bzip2_info.compress_type = zipfile.ZIP_BZIP2
bzip2_member = zip_image([(bzip2_info, text * 8)], zipfile.ZIP_BZIP2)
seeds("zip", {
    "bzip2_claims_gigabytes": stated_size(bzip2_member, 0xF0000000),
    "bzip2_runs_past": stated_size(bzip2_member, len(text) * 4),
    "bzip2_ends_before": stated_size(bzip2_member, len(text) * 8 + 1),
})


# fuzz_uplink_kxcp_ftp: a mode byte, then the replies (0 and 1 the device protocol, 2 and 3 FTP).
def frame(status, sequence, body):
    return struct.pack("<iHH", status, sequence, 8 + len(body)) + body


events = struct.pack("<II", 2, 0) + b"".join(struct.pack("<HHII", 100 + i, i, 250 * i, 1700000000 + i) + b"\0" * 4
                                             for i in range(2))
seeds("kxcp_ftp", {
    "events": b"\x00" + frame(0, 1, events),
    "events_small_buffer": b"\x01" + frame(0, 1, events),
    "status": b"\x00" + frame(3, 1, b""),
    "dele": b"\x02" + b"250 DELE command successful.\r\n",
    "dele_multiline": b"\x02" + b"250-First line\r\n250-Second\r\n250 Done\r\n",
    "retr": b"\x03" + bytes([28]) + b"150 Opening data\r\n226 Done\r\n" + b"file contents\n" * 4,
})


# fuzz_uplink_tftp: records of a big-endian u16 length and a packet; the first is the request.
def record(packet):
    return struct.pack(">H", len(packet)) + packet


rrq = b"\x00\x01boot.img\x00octet\x00"
rrq_options = b"\x00\x01boot.img\x00octet\x00blksize\x001024\x00tsize\x000\x00timeout\x002\x00"
wrq = b"\x00\x02slot\x00octet\x00"
seeds("tftp", {
    "read": record(rrq) + record(b"\x00\x04\x00\x01") + record(b"\x00\x04\x00\x02") + record(b"\x00\x04\x00\x07"),
    "read_options": record(rrq_options) + record(b"\x00\x04\x00\x00") + record(b"\x00\x04\x00\x01")
                    + record(b"\x00\x04\x00\x02") + record(b"\x00\x04\x00\x03"),
    "write": record(wrq) + record(b"\x00\x03\x00\x01" + b"w" * 512) + record(b"\x00\x03\x00\x02" + b"x" * 100),
    "error": record(rrq) + record(b"\x00\x05\x00\x01File not found\x00"),
    "missing": record(b"\x00\x01nothing\x00netascii\x00"),
})


# fuzz_uplink_ciphers: key-size, IV-length, additional-data-length and piece bytes, a 32-byte key, a
# 16-byte IV, then the additional data and the message.
def cipher_seed(bits_pick, iv_len, aad_len, piece, message):
    key = bytes((7 * i + 3) & 0xFF for i in range(32))
    iv = bytes((11 * i + 5) & 0xFF for i in range(16))
    aad = bytes(range(aad_len))
    return bytes([bits_pick, iv_len - 1, aad_len, piece - 1]) + key + iv + aad + message


seeds("ciphers", {
    "aes128_blocks": cipher_seed(0, 12, 0, 16, bytes(range(64))),
    "aes192_odd": cipher_seed(1, 16, 13, 7, b"The quick brown fox jumps over the lazy dog"),
    "aes256_pieces": cipher_seed(2, 12, 20, 1, bytes(range(200))),
    "short_iv": cipher_seed(0, 1, 39, 64, b"x" * 33),
})


# fuzz_uplink_uboot: a buffer-size byte, a flag byte, then datagrams of a head byte, a 16-bit
# little-endian length and the text (head bit 7: another sender, bit 6: end of a round, bit 5: wait).
def datagram(text, head=0):
    return bytes([head]) + struct.pack("<H", len(text)) + text


boot = [b"\nU-Boot 2020.07 (Jun 01 2024)\n", b"DRAM:  512 MiB\n", b"Hit any key to stop autoboot:  3 ",
        b"\x08\x08\x08 0 \n", b"\nuboot> "]
seeds("uboot", {
    "boot": bytes([227, 0]) + b"".join(datagram(t) for t in boot[:-1]) + datagram(boot[-1], 0x60),
    "small_ring": bytes([3, 1]) + b"".join(datagram(t, 0x40) for t in boot),
    "rounds_cleared": bytes([20, 2]) + b"".join(datagram(t, 0x40) for t in boot),
    "stranger": bytes([100, 0]) + datagram(b"not the device\n", 0x80) + datagram(b"printenv\nU-Boot# ", 0x40),
    "empty_datagrams": bytes([50, 1]) + datagram(b"") + datagram(b"after the empty one\n") + datagram(b"", 0x40),
})


# fuzz_uplink_xmodem: a mode byte, a 16-bit little-endian size, then read pieces (a length byte and the
# bytes; 0 a time-out).
def crc16(data):
    crc = 0
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def pieces(*parts):
    out = b""
    for p in parts:
        while True:
            out += bytes([min(len(p), 255)]) + p[:255]
            p = p[255:]
            if not p:
                break
    return out


ACK, NAK, CAN, EOT, SOH, STX = b"\x06", b"\x15", b"\x18", b"\x04", b"\x01", b"\x02"
block = bytes(range(128))
crc_packet = SOH + b"\x01\xfe" + block + struct.pack(">H", crc16(block))
sum_packet = SOH + b"\x02\xfd" + block + bytes([sum(block) & 0xFF])
big = bytes(i & 0xFF for i in range(1024))
stx_packet = STX + b"\x02\xfd" + big + struct.pack(">H", crc16(big))
seeds("xmodem", {
    "send_crc": b"\x06" + struct.pack("<H", 300) + pieces(b"C", ACK, ACK, ACK, ACK),
    "send_1k": b"\x02" + struct.pack("<H", 2100) + pieces(b"C", ACK, ACK, ACK, ACK, ACK),
    "send_checksum": b"\x00" + struct.pack("<H", 200) + pieces(NAK, ACK, NAK, ACK, ACK),
    "send_console_text": b"\x06" + struct.pack("<H", 130) + pieces(b"Loading...\r\n", b"", b"C", ACK, b"ok\r\n" + ACK, ACK),
    "send_cancelled": b"\x06" + struct.pack("<H", 500) + pieces(b"C", ACK, CAN, CAN),
    "receive_crc": b"\x01" + struct.pack("<H", 4096) + pieces(crc_packet, stx_packet, EOT),
    "receive_duplicate": b"\x01" + struct.pack("<H", 512) + pieces(crc_packet, crc_packet, EOT),
    "receive_checksum": b"\x01" + struct.pack("<H", 512) + pieces(*([b""] * 16)) + pieces(
        SOH + b"\x01\xfe" + block + bytes([sum(block) & 0xFF]), sum_packet, EOT),
})


# fuzz_uplink_netbuf: records of an operation byte, two 16-bit little-endian numbers and a text with a
# length byte. Operations: 0 alloc, 1 reset, 2 add_string, 3 add_hex, 4 add_integer, 5 tostring,
# 6 tohex, 7 tointeger, 8 read, 9-12 set data_size, write_idx, read_idx, left, 13 set buffer, 14 get
# fields, 15 write_file and read_file.
def op(code, n=0, m=0, text=b""):
    return bytes([code]) + struct.pack("<HH", n, m) + bytes([len(text)]) + text


seeds("netbuf", {
    "strings": op(0, 64) + op(2, 0x41, 0, b"hello") + op(2, 0x45, 0, b"world") + op(5, 0x42) + op(5, 0)
               + op(6, 0x44) + op(14, 9),
    "integers": op(0, 32) + op(4, 0x1234, 0, b"") + op(4, 0x5678, 1) + op(3, 0, 0, b"0a0b0c0d") + op(7, 0x44, 0)
                + op(7, 0x42, 1) + op(7, 0x41, 3) + op(8, 0x101),
    "fields": op(0, 16) + op(13, 0, 0, b"00112233445566778899") + op(11, 2, 1) + op(5, 0x43) + op(9, 8, 1)
              + op(14, 20) + op(1),
    "files": op(0, 48) + op(2, 0x60, 0, b"kept across a file") + op(15) + op(5, 0),
})
