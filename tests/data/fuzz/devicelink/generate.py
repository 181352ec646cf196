#!/usr/bin/env python3
"""Writes the seed inputs of the device link's fuzz targets into the folders beside this script:

  datathread/     fuzz_datathread: a count byte n, n operation records (operation, argument), then
                  the relay's bytes as pieces of a two-byte little-endian length and that many bytes
                  (top bit set: the relay hangs up after the piece); the first three answers are the
                  connection checks (capabilities, ping, level)
  ftpconnection/  fuzz_ftpconnection: a mode byte, then NUL-separated server blocks
  urlinfo/        fuzz_urlinfo: a byte that picks the local time, then listing lines
  devicerecord/   fuzz_devicerecord: datagrams, each a two-byte little-endian length and its bytes
  ftpclient/      fuzz_ftpclient: a byte choosing the commands to answer (0 CWD and NLST, n CWD and
                  n - 1 DELE), the command-line client's output, 0x1E, then the NLST list file
  cafile/         fuzz_cafile: the bytes of a --ca-file (PEM, or DER), made with openssl
  certificate/    fuzz_certificateinfo: a relay's certificate (DER, or PEM), made with openssl

The operation numbers are those of run() in tests/auto/devicelink/fuzz/fuzz_datathread.cpp, and the
argument of operations 14 and 15 numbers the queued requests as queuedOperation() lists them.
"""

import hashlib
import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE_CRC = 124493855  # tests/data/relay/parameters.txt


def write(folder, name, data):
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


# ---- relay frames -------------------------------------------------------------------------------

def frame(seq, body=b"", status=0, length=None):
    return struct.pack("<iHH", status, seq, 8 + len(body) if length is None else length) + body


def words(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def conversation(operations, pieces, caps=(5, 5, 3, 71, 1, 0, 0), hang_up=False):
    head = bytes([len(operations)]) + b"".join(bytes(op) for op in operations)
    answers = [frame(1, words(*caps)), frame(2, words(SAMPLE_CRC)), frame(3, words(2))] + pieces
    out = head
    for i, p in enumerate(answers):
        last = hang_up and i == len(answers) - 1
        out += struct.pack("<H", len(p) | (0x8000 if last else 0)) + p
    return out


def values(seq, n):
    return frame(seq, words(n) + b"".join(words(i * 7, 0) for i in range(n)))


def names(seq, n):
    return frame(seq, words(n) + b"".join(b"VAL%d" % i + b"\0" * (32 - len(b"VAL%d" % i)) + words(0)
                                        for i in range(n)))


def events(seq, n):
    records = b"".join(struct.pack("<HHIII", 64 + i, i, 0, i * 10, 1700000000 + i) for i in range(n))
    return frame(seq, words(n, 0) + records)


write("datathread", "connect.seed", conversation([], []))
write("datathread", "crc_mismatch.seed", conversation([], [])[:1] + conversation([], [])[1:].replace(
    words(SAMPLE_CRC), words(1)))
write("datathread", "values.seed", conversation([(0, 9)], [values(4, 10)]))
write("datathread", "values_parts.seed", conversation([(0, 69)], [values(4, 64), values(5, 6)]))
write("datathread", "names.seed", conversation([(1, 4)], [names(4, 5)]))
write("datathread", "answer_then_close.seed", conversation([(1, 19)], [frame(4, b"", status=3)], hang_up=True))
write("datathread", "names_parts.seed", conversation([(1, 19)], [names(4, 16), frame(5, b"", status=3)]))
write("datathread", "events.seed", conversation([(4, 5)], [events(4, 5)]))
write("datathread", "writes.seed", conversation([(2, 1), (3, 2)],
                                                 [frame(4, words(3, 0, 0, 6)), frame(5, words(3, 0, 0, 0))]))
write("datathread", "fresh.seed", conversation([(7, 1)], [values(4, 16)]))
write("datathread", "poll.seed", conversation([(9, 2)], [values(4, 10), values(5, 10)]))
write("datathread", "critical.seed", conversation([(10, 0)], [names(4, 3)]))

content = b"relay record " * 200
chunks = [frame(5, words(i // 1400, len(content[i:i + 1400])) + content[i:i + 1400])
          for i in range(0, len(content), 1400)]
write("datathread", "receive_sha512.seed", conversation([(11, 0)], [frame(4)] + chunks + [
    frame(6, hashlib.sha512(content).digest())]))
write("datathread", "receive_refused.seed", conversation([(11, 1)], [frame(4, words(1, 0), status=2)]))
write("datathread", "send.seed", conversation([(12, 3)], [frame(4), frame(6)]))
write("datathread", "queued.seed", conversation(
    [(14, 2), (14, 13), (14, 0), (14, 12)],
    [frame(4, b"Banner text\0"), frame(5, b"x.cid\0"), frame(6, words(4, 1, 9)), frame(7, b"123456\0")],
    caps=(5, 5, 3, 50, 1, 0, 0)))
write("datathread", "status_texts.seed", conversation(
    [(14, 1), (14, 4), (14, 15), (14, 20)],
    [frame(4, b"validation failed\0", status=1), frame(5, b"", status=1), frame(6, b"bad subset\0", status=4),
     frame(7, words(3, 4), status=3)]))
write("datathread", "queued_behind.seed", conversation([(15, 30)], [
    values(4, 4), frame(5, b"menu refused\0", status=1), frame(6, words(2, 0, 0)), frame(7, words(2, 0, 6))]))
write("datathread", "malformed.seed", conversation([(5, 0)], [frame(4, length=4)]))
write("datathread", "split_frames.seed", conversation([(0, 2)], [values(4, 3)[:5], values(4, 3)[5:] + frame(9)]))

# ---- FTP ----------------------------------------------------------------------------------------

LISTING = (b"-rw-r--r--   1 root     root         1234 Dec 15 03:44 rec_info.txt\r\n"
           b"drwxr-x--- 2 owner group 4096 Jan  1  2020 my records\r\n"
           b"lrwxrwxrwx 1 o g 7 Mar 02 10:00 link -> target\r\n"
           b"12-15-26  03:44PM       <DIR>          records\r\n"
           b"total 12\r\n")


def ftp(mode, *blocks):
    return bytes([mode]) + b"\0".join(blocks)


GREETING = b"220-Welcome\r\n220-second line\r\n220 ready\r\n"
LOGIN = [b"331 password please\r\n", b"230 logged in\r\n"]
write("ftpconnection", "list_get_passive.seed", ftp(
    0, GREETING, *LOGIN,
    b"200 type A\r\n", b"150 here\r\n", LISTING, b"226-done\r\n226 really\r\n",
    b"200 type I\r\n", b"213 11\r\n", b"150 sending\r\n", b"hello world", b"226 done\r\n",
    b"221 bye\r\n"))
write("ftpconnection", "list_get_active.seed", ftp(
    1, b"220 ready\r\n", *LOGIN,
    b"200 type A\r\n", b"200 PORT ok\r\n", b"150 here\r\n", LISTING, b"226 done\r\n",
    b"200 type I\r\n", b"550 no SIZE\r\n", b"200 PORT ok\r\n", b"150 sending\r\n", b"data", b"226 done\r\n",
    b"221 bye\r\n"))
write("ftpconnection", "download_upload.seed", ftp(
    4 | 2, b"220 ready\r\n", b"230 anonymous ok\r\n",
    b"200 type I\r\n", b"213 5\r\n", b"150 go\r\n", b"12345", b"226 ok\r\n",
    b"200 type I\r\n", b"150 send\r\n", b"226 stored\r\n", b"221 bye\r\n"))
write("ftpconnection", "commands.seed", ftp(
    8, b"220 ready\r\n", *LOGIN,
    b"250 cwd ok\r\n", b"350 ready for RNTO\r\n", b"250 renamed\r\n", b"257 \"new\" created\r\n",
    b"250 removed\r\n", b"550 no such file\r\n", b"200-SITE\r\n 200 inside\r\n200 done\r\n", b"221 bye\r\n"))
write("ftpconnection", "refused.seed", ftp(0, b"421 too many users\r\n"))
write("ftpconnection", "abort.seed", ftp(
    0x10 | 12, b"220 ready\r\n", b"230 ok\r\n", b"200 type A\r\n", b"150 here\r\n", LISTING,
    b"226 done\r\n", b"426 aborted\r\n", b"226 abor ok\r\n"))

# ---- listings -----------------------------------------------------------------------------------

write("urlinfo", "unix.seed", b"\0" + LISTING.replace(b"\r\n", b"\n"))
write("urlinfo", "dos.seed", b"\1" + b"01-02-99  12:05AM                 3 old.txt\n"
      b"12-15-2026  11:59PM       <DIR>          new folder\n")

# ---- device announcements -----------------------------------------------------------------------


def announcement(kind, version, serial, mac, ip, name, location, size=219):
    def field(text, width):
        return text[:width] + b"\0" * (width - len(text[:width]))
    data = (b"KXANNOUNCE" + field(kind, 36) + field(version, 36) + field(serial, 11) + field(mac, 18)
            + field(ip, 36) + field(name, 36) + field(location, 36))
    return data[:size]


def datagrams(*items):
    out = b""
    for item in items:
        if isinstance(item, int):
            out += struct.pack("<H", 0x8000 | item)
        else:
            out += struct.pack("<H", len(item)) + item
    return out


first = announcement(b"KXF35", b"3.2.1", b"12345678901", b"00:11:22:33:44:55", b"192.168.0.10",
                     "Feeder 1 \u00e4".encode(), b"Bay 2")
write("devicerecord", "announcements.seed", datagrams(
    first, announcement(b"KXF35", b"3.2.1", b"2", b"00:11:22:33:44:66", b"192.168.0.11", b"Feeder 2", b"Bay 3"),
    12, first, 21,
    announcement(b"KXF35", b"3.2.1", b"3", b"mac", b"192.168.0.12", b"", b"", size=150),
    announcement(b"T" * 40, b"V" * 40, b"S" * 20, b"M" * 20, b"I" * 40, b"N" * 40, b"L" * 40)))

# ---- the command-line FTP client's output -------------------------------------------------------

LOGIN = (b"Connected to 192.168.0.10.\n220 Relay FTP server ready.\n---> USER qxj\n331 Password required.\n"
         b"---> PASS XXXX\n230 Logged in.\n")
write("ftpclient", "list.seed", b"\x00" + LOGIN + b"---> CWD \"logs\"\n250 Directory changed.\n---> PORT 127,0,0,1,4,1\n"
      b"200 PORT ok.\n---> NLST .\n150 Opening data connection.\n226 Transfer complete.\n---> QUIT\n221 Bye.\n"
      b"\x1egeneral.log\r\naudit.log\r\nrec_info.txt\r\n")
write("ftpclient", "delete.seed", b"\x03" + LOGIN + b"---> CWD \"records\"\n250 OK\n---> DELE a.zip\n250 Deleted.\n"
      b"---> DELE b.zip\n550 No such file.\n---> QUIT\n221 Bye.\n")
write("ftpclient", "refused.seed", b"\x00ftp: connect: Connection refused\n\x1e")
write("ftpclient", "login_failed.seed", b"\x00Connected to relay.\n220 Ready\n---> USER qxj\n331 Password required\n"
      b"---> PASS XXXX\n530 Login incorrect.\n\x1e")
write("ftpclient", "multiline.seed", b"\x01Connected.\n220-Welcome\n220 Ready\n---> USER qxj\n230-Hello\n230 Logged in\n"
      b"---> CWD \"x\"\n250-Changed\n250 Done\n\x1e")

# ---- --ca-file ----------------------------------------------------------------------------------

with tempfile.TemporaryDirectory() as tmp:
    key, pem, der = (os.path.join(tmp, n) for n in ("ca.key", "ca.pem", "ca.der"))
    for algorithm in ("ed25519", "rsa"):
        options = ["-newkey", "ed25519"] if algorithm == "ed25519" else ["-newkey", "rsa:2048"]
        subprocess.run(["openssl", "req", "-x509", "-nodes", "-keyout", key, "-out", pem, "-days", "3650",
                        "-subj", "/CN=Kalvento fuzz CA " + algorithm] + options, check=True, capture_output=True)
        subprocess.run(["openssl", "x509", "-in", pem, "-outform", "DER", "-out", der], check=True)
        with open(pem, "rb") as f:
            write("cafile", algorithm + ".pem", f.read())
        with open(der, "rb") as f:
            write("cafile", algorithm + ".der", f.read())
    with open(pem, "rb") as f:
        text = f.read()
    write("cafile", "two.pem", text + text)
    write("cafile", "text_around.pem", b"Root of the test relay\n" + text + b"trailing text\n")

# ---- a relay's certificate ----------------------------------------------------------------------

with tempfile.TemporaryDirectory() as tmp:
    key, pem, der = (os.path.join(tmp, n) for n in ("relay.key", "relay.pem", "relay.der"))
    # Names the relay's serial number, a name with UTF-8 and a serial number of many bytes.
    subprocess.run(["openssl", "req", "-x509", "-nodes", "-newkey", "ed25519", "-keyout", key, "-out", pem,
                    "-days", "30", "-utf8", "-subj", "/CN=127.0.0.1/O=Kalvento Prüf/serialNumber=24071187",
                    "-set_serial", "0x0123456789abcdef0123456789abcdef", "-addext", "extendedKeyUsage=serverAuth"],
                   check=True, capture_output=True)
    subprocess.run(["openssl", "x509", "-in", pem, "-outform", "DER", "-out", der], check=True)
    with open(pem, "rb") as f:
        write("certificate", "relay.pem", f.read())
    with open(der, "rb") as f:
        write("certificate", "relay.der", f.read())
