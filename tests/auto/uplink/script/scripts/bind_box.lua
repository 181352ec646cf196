--- case: box_constants
eq(KXBOX_FLAG_NO_SECURITY, 2, "KXBOX_FLAG_NO_SECURITY")
eq(KXBOX_FLAG_SKIPPABLE_BRAND, 4, "KXBOX_FLAG_SKIPPABLE_BRAND")
eq(KXBOX_FLAG_REQ_SIGN, 8, "KXBOX_FLAG_REQ_SIGN")
eq(KXBOX_FLAG_REQ_BRAND, 16, "KXBOX_FLAG_REQ_BRAND")
eq(KXBOX_META_FLAG_SKIPPABLE_BRAND, 2, "KXBOX_META_FLAG_SKIPPABLE_BRAND")
eq(KXBOX_META_FLAG_REQ_SIGN, 4, "KXBOX_META_FLAG_REQ_SIGN")
eq(KXBOX_META_FLAG_SETTINGS, 16, "KXBOX_META_FLAG_SETTINGS")
eq(KXBOX_META_FLAG_SCRIPT, 32, "KXBOX_META_FLAG_SCRIPT")
eq(KXBOX_META_FLAG_FW, 64, "KXBOX_META_FLAG_FW")
eq(KXBOX_POLICY_NONE, 0, "KXBOX_POLICY_NONE")
eq(KXBOX_POLICY_NO_SECURITY, 2, "KXBOX_POLICY_NO_SECURITY")
eq(KXBOX_POLICY_DEFAULT, 16, "KXBOX_POLICY_DEFAULT")
eq(KXBOX_POLICY_FW, 0x1000000, "KXBOX_POLICY_FW")
eq(ZIP_NO_FILE, -510, "ZIP_NO_FILE")
eq(KXBOX_ERR_META_FLAG, -583, "KXBOX_ERR_META_FLAG")

--- case: box_fields
local b = kxbox.new()
eq(b.policy, KXBOX_POLICY_DEFAULT, "policy")
eq(b.meta_flags, 0, "meta_flags")
eq(b.hash, nil, "no hash before writing")
eq(b.brand(), nil, "brand does nothing")
b.policy = 0
eq(b.policy, 0, "policy set")
b.meta_flags = KXBOX_META_FLAG_SCRIPT
eq(b.meta_flags, KXBOX_META_FLAG_SCRIPT, "meta set")
raises("unknown field colour", function() return b.colour end)
raises("unknown field colour", function() b.colour = 1 end)
eq(kxbox.current(), nil, "no current box outside a box run")
eq(type(kxbox.stack()), "table", "the host's box stack")
local d = kxbox.new()
fails(-564, 1, d:write("default.box"))
d.policy = KXBOX_FLAG_REQ_SIGN
fails(-566, 1, d:write("nosign.box"))
ok(b:write("plain.box"))
local data = read_file("plain.box")
eq(b.hash, kxcrypt.blake3_data(data:sub(33), 32), "envelope hash")
eq(b.hash, kxutils.hex_enc(data:sub(1, 32)), "stored hash")

--- case: box_members_and_policy
local b = kxbox.new()
b.policy = 0
ok(b:add("a.txt", nil, "hello"))
ok(b:add("b.txt", "dir/b.txt", "none", string.rep("b", 500)))
fails(-570, 1, b:add("a.txt", nil, "again"))
ok(b:write("m.box"))
local r = kxbox.new()
fails(-564, 1, r:read("m.box")) -- the default policy demands a brand signature
local n = kxbox.new()
n.policy = KXBOX_POLICY_NO_SECURITY
ok(n:read("m.box"))
local a = n:find("a.txt")
eq(a.name, "a.txt", "name")
eq(a.size, 5, "size")
eq(a:read(), "hello", "contents")
eq(n:decompress("a.txt"), "hello", "decompress")
local m = n:find("dir/b.txt")
eq(m.method, 0, "stored")
eq(m.compr_size, 500, "compr_size")
assert(math.type(m.crc32) == "integer")
raises("unknown field colour", function() return m.colour end)
eq(n:idx(2).name, "dir/b.txt", "idx")
eq(n:idx(3), nil, "past the end")
local v, c = n:idx(0)
eq(v, nil, "idx 0")
eq(errnum(c), -552, "idx 0 code")
local f1, f2 = n:find("missing")
eq(f1, nil, "missing member")
eq(f2, nil, "nothing else")
fails(-510, 2, n:decompress("missing"))
local e1, e2 = kxbox.new():idx(1)
eq(e1, nil, "empty box")
eq(e2, nil, "nothing else for an empty box")

--- case: box_signed_read_needs_valid_signature
local root = make_root()
local signer = make_key(root, KXKEY_FLAG_KALVENTO_SCRIPT)
local b = kxbox.new()
b.policy = 0
b.meta_flags = KXBOX_META_FLAG_SKIPPABLE_BRAND
ok(b:add("x.txt", nil, "signed"))
ok(b:add_key(signer))
fails(-702, 1, b:add_key(5))
ok(b:write("s.box"))
local r = kxbox.new()
r.policy = KXBOX_FLAG_SKIPPABLE_BRAND
ok(r:read("s.box", root))
eq(r:decompress("x.txt"), "signed", "contents")
local sigs = r:get_signatures()
eq(#sigs, 1, "one signature record")
eq(sigs[1]:chain_count(), 1, "its chain")
local t = kxbox.new()
t.policy = KXBOX_FLAG_SKIPPABLE_BRAND
ok(t:read("s.box", {root}))
-- no context: the signer does not validate, and skipping the brand demands a valid record
local u = kxbox.new()
u.policy = KXBOX_FLAG_SKIPPABLE_BRAND
local c, e = u:read("s.box")
eq(errnum(c), -566, "no valid signature")
eq(math.type(e), "integer", "errno")
local w = kxbox.new()
fails(-564, 1, w:read("s.box", root)) -- brand demanded by the default policy
local x = kxbox.new()
local c2, e2 = x:read("s.box", 7)
eq(errnum(c2), -702, "bad context argument")
eq(e2, 0, "errno 0")
-- a damaged byte fails the envelope hash
local d = read_file("s.box")
write_file("bad.box", d:sub(1, 200) .. string.char((d:byte(201) + 1) % 256) .. d:sub(202))
local y = kxbox.new()
y.policy = KXBOX_FLAG_SKIPPABLE_BRAND
eq(errnum(y:read("bad.box", root)), -557, "envelope hash")
local c3, e3 = kxbox.new():read("missing.box")
assert(c3 < 0, "missing file")
eq(e3, 2, "errno ENOENT")

--- case: box_without_payload_is_not_verified
-- A box cut off before its payload section makes no policy decision; the binding reports it.
local b = kxbox.new()
b.policy = 0
ok(b:write("full.box"))
local d = read_file("full.box")
local cut = d:sub(1, 152)
local hash = kxutils.hex_dec(kxcrypt.blake3_data(cut:sub(141, 152), 32))
cut = cut:sub(1, 32) .. string.pack(">I4", 152) .. cut:sub(37, 108) .. hash .. cut:sub(141)
cut = kxutils.hex_dec(kxcrypt.blake3_data(cut:sub(33), 32)) .. cut:sub(33)
write_file("cut.box", cut)
eq(errnum(kxbox.new():read("cut.box")), -564, "the policy decision still runs")
local r = kxbox.new()
r.policy = KXBOX_POLICY_NO_SECURITY
eq(errnum(r:read("cut.box")), -561, "no payload")

--- case: box_password_encryption
local b = kxbox.new()
b.policy = 0
ok(b:add("secret.txt", nil, "classified"))
ok(b:password("pw", 1, 64, 1))
ok(b:write("e.box"))
local h = read_file("e.box")
eq(string.unpack(">I4", h, 41) & 1, 1, "encrypted flag")
eq(string.unpack(">I4", h, 45), 1, "time cost")
eq(string.unpack(">I4", h, 49), 64, "memory cost")
eq(string.unpack(">I4", h, 53), 1, "lanes")
local n = kxbox.new()
n.policy = KXBOX_POLICY_NO_SECURITY
fails(-584, 1, n:read("e.box"))
local r = kxbox.new()
r.policy = KXBOX_POLICY_NO_SECURITY
ok(r:read("e.box", nil, "pw"))
eq(r:decompress("secret.txt"), "classified", "decrypted")
local w = kxbox.new()
w.policy = KXBOX_POLICY_NO_SECURITY
assert(w:read("e.box", nil, "other") ~= nil, "wrong password")

--- case: box_argon2_costs_capped
local b = kxbox.new()
fails(-725, 1, b:password("pw", 1, 0x7FFFFFFF, 1))
fails(-725, 1, b:password("pw", 100000, 64, 1))
fails(-725, 1, b:password("pw", 1, 64, 1000))
b.policy = 0
ok(b:password("pw", 1, 64, 1))
ok(b:write("e.box"))
-- the header lies outside every signature: a huge memory cost there is refused before deriving
local d = read_file("e.box")
d = d:sub(1, 48) .. string.pack(">I4", 0x7FFFFFFF) .. d:sub(53)
d = kxutils.hex_dec(kxcrypt.blake3_data(d:sub(33), 32)) .. d:sub(33)
write_file("huge.box", d)
local r = kxbox.new()
r.policy = KXBOX_POLICY_NO_SECURITY
eq(errnum(r:read("huge.box", nil, "pw")), -725, "header cost capped")

--- case: box_password_tuned
local b = kxbox.new()
b.policy = 0
ok(b:password("pw", 0))
ok(b:write("t.box"))
local h = read_file("t.box")
eq(string.unpack(">I4", h, 45), 15, "first time cost")
eq(string.unpack(">I4", h, 49), 65536, "first memory cost")
eq(string.unpack(">I4", h, 53), 8, "lanes")

--- case: box_password_survives_meta_flags
-- flags set after the password keep the box encrypted
local b = kxbox.new()
b.policy = 0
ok(b:add("secret.txt", nil, "classified"))
ok(b:password("pw", 1, 64, 1))
b.meta_flags = KXBOX_META_FLAG_SCRIPT
eq(b.meta_flags, KXBOX_META_FLAG_SCRIPT | 1, "cipher bit kept")
ok(b:write("e.box"))
local h = read_file("e.box")
eq(string.unpack(">I4", h, 41), KXBOX_META_FLAG_SCRIPT | 1, "header flags")
assert(not h:find("classified", 1, true), "no clear text in the file")
local n = kxbox.new()
n.policy = KXBOX_POLICY_NO_SECURITY
fails(-584, 1, n:read("e.box"))
eq(n:find("secret.txt"), nil, "nothing listed without the password")
local r = kxbox.new()
r.policy = KXBOX_POLICY_NO_SECURITY
ok(r:read("e.box", nil, "pw"))
eq(r:decompress("secret.txt"), "classified", "decrypted")
eq(r.meta_flags, KXBOX_META_FLAG_SCRIPT | 1, "flags read back")

--- case: box_failed_read_leaves_empty_box
local b = kxbox.new()
b.policy = 0
ok(b:add("x", "default.lua", "ran = (ran or 0) + 1"))
ok(b:write("r.box"))
write_file("other.box", string.rep("x", 100))
local r = kxbox.new()
r.policy = KXBOX_POLICY_NO_SECURITY
for _, bad in ipairs({
    function() return r:read("r.box", 7) end, -- a context argument that is no context
    function() return r:read("other.box") end, -- not a box
    function() return r:read("missing.box") end,
}) do
    ok(r:read("r.box"))
    ok(r:run())
    local c = bad()
    assert(math.type(c) == "integer" and c < 0, "the read fails")
    eq(r:find("default.lua"), nil, "no member left")
    eq(r:idx(1), nil, "no member by number")
    local c2 = r:run()
    assert(math.type(c2) == "integer" and c2 < 0, "nothing to run")
end
eq(ran, 3, "only the reads that worked ran")

--- case: box_add_options
write_file("text.txt", string.rep("compressible ", 200))
write_file("noise.bin", kxutils.hash("SHA-512", "n"))
local b = kxbox.new()
b.policy = 0
ok(b:add("text.txt"))
ok(b:add("noise.bin"))
ok(b:add("text.txt", "deflated", "deflate"))
ok(b:add("text.txt", "hidden", "deflate", "obfuscate"))
ok(b:add("text.txt", "stored", "none"))
ok(b:add("text.txt", "plainhidden", "none", "obfuscate"))
ok(b:write("o.box"))
local r = kxbox.new()
r.policy = KXBOX_POLICY_NO_SECURITY
ok(r:read("o.box"))
eq(r:find("text.txt").method, 12, "bzip2 by default")
eq(r:find("noise.bin").method, 0, "stored when bzip2 does not help")
eq(r:find("deflated").method, 8, "deflate")
eq(r:find("hidden").method, 0, "an envelope is stored")
eq(r:find("stored").method, 0, "none")
local text = string.rep("compressible ", 200)
eq(r:decompress("hidden", "obfuscate"), text, "opened envelope")
eq(r:find("hidden"):read("obfuscate"), text, "member read")
eq(#r:decompress("plainhidden"), #text + 64, "the envelope itself")
eq(r:decompress("plainhidden", "obfuscate", "none"), text, "envelope without bzip2")
fails(-567, 2, r:decompress("text.txt", "obfuscate"))

--- case: box_add_paths
os.execute("mkdir -p tree/sub")
write_file("tree/sub/f.txt", "leaf")
local b = kxbox.new()
b.policy = 0
ok(b:add("tree"))
fails(-552, 1, b:add("tree", "x", "file"))
local c, e, s = b:add("nothing")
eq(errnum(c), -554, "missing path")
eq(e, 2, "errno")
eq(s, -1, "status result")
ok(b:add("tree", "named"))
ok(b:write("t.box"))
local r = kxbox.new()
r.policy = KXBOX_POLICY_NO_SECURITY
ok(r:read("t.box"))
eq(r:decompress("tree/sub/f.txt"), "leaf", "tree member")
eq(r:decompress("named/sub/f.txt"), "leaf", "named tree member")
eq(r:idx(3), nil, "two members")
local long = kxbox.new()
local deep = string.rep("d", 250)
os.execute("mkdir -p " .. deep)
write_file(deep .. "/file.txt", "x")
fails(-580, 1, long:add(deep))

--- case: box_extract
local b = kxbox.new()
b.policy = 0
ok(b:add("top.txt", nil, "top"))
ok(b:add("x", "cfg/a.txt", "A"))
ok(b:add("x", "cfg/sub/b.txt", "B"))
ok(b:add("x", "hidden.txt", "H", "obfuscate"))
ok(b:write("x.box"))
local r = kxbox.new()
r.policy = KXBOX_POLICY_NO_SECURITY
ok(r:read("x.box"))
ok(r:extract())
eq(read_file("top.txt"), "top", "all members")
eq(read_file("cfg/sub/b.txt"), "B", "directories made")
ok(r:extract("cfg/a.txt", "out/one.txt"))
eq(read_file("out/one.txt"), "A", "to a destination")
ok(r:extract("cfg/", "copy/"))
eq(read_file("copy/sub/b.txt"), "B", "prefix to a destination")
eq(read_file("copy/a.txt"), "A", "prefix to a destination")
ok(r:extract("hidden.txt", "h.txt", "obfuscate"))
eq(read_file("h.txt"), "H", "opened on extraction")
fails(-580, 1, r:extract("top.txt", "/tmp/kx_bind_absolute.txt"))
fails(-580, 1, r:extract("top.txt", "C:evil.txt"))
fails(-580, 1, r:extract("cfg/", "\\abs/"))
fails(-574, 1, r:extract("missing.txt"))
fails(-552, 1, r:extract("cfg/", "nodir"))
fails(-552, 1, r:extract("cfg/", "d/", "file"))
write_file("blocker", "file")
fails(-580, 1, r:extract("top.txt", "blocker/top.txt"))
eq(read_file("/tmp/kx_bind_absolute.txt"), nil, "nothing written outside")

--- case: member_lines
local b = kxbox.new()
b.policy = 0
ok(b:add("x", "l.txt", "A\r\nB\rC"))
ok(b:add("x", "h.txt", "one\ntwo\n", "obfuscate"))
ok(b:write("l.box"))
local r = kxbox.new()
r.policy = KXBOX_POLICY_NO_SECURITY
ok(r:read("l.box"))
local got = {}
for line in r:find("l.txt"):lines() do got[#got + 1] = line end
eq(table.concat(got, "|"), "A|B|C", "lines")
got = {}
for line in r:find("h.txt"):lines("obfuscate") do got[#got + 1] = line end
eq(table.concat(got, "|"), "one|two", "decoded lines, no empty last line")
raises("embf.lines:", function() return r:find("l.txt"):lines("obfuscate") end)

--- case: member_keeps_box_alive
local function member()
    local b = kxbox.new()
    b.policy = 0
    ok(b:add("x", "m.txt", "kept"))
    ok(b:write("k.box"))
    local r = kxbox.new()
    r.policy = KXBOX_POLICY_NO_SECURITY
    ok(r:read("k.box"))
    return r:find("m.txt"), r
end
local m = member()
collectgarbage()
collectgarbage()
eq(m:read(), "kept", "box held by its member")
local m2, box = member()
ok(box:free())
raises("no longer in its box", function() return m2:read() end)
raises("no longer in its box", function() return m2.name end)

--- case: box_run_member
local b = kxbox.new()
b.policy = 0
ok(b:add("x", "set.lua", "ran = (ran or 0) + 1"))
ok(b:add("x", "bad.lua", "error('boom')"))
ok(b:write("r.box"))
local r = kxbox.new()
r.policy = KXBOX_POLICY_NO_SECURITY
ok(r:read("r.box"))
ok(r:run("set.lua"))
eq(ran, 1, "member ran")
eq(errnum(r:run("bad.lua")), -4, "script error")
eq(r:run("none.lua"), -510, "missing member")

--- case: misuse_is_safe
-- freeing objects that others still hold, and reusing them, must neither crash nor leak
local b = kxbox.new()
b.policy = 0
ok(b:add("x", "a.txt", "A"))
ok(b:write("u.box"))
ok(b:free())
ok(b:free())
local r = kxbox.new()
r.policy = KXBOX_POLICY_NO_SECURITY
ok(r:read("u.box"))
local m = r:find("a.txt")
ok(r:free())
ok(r:read("u.box"))
eq(r:find("a.txt"):read(), "A", "read again after free")
local root = make_root()
local k = make_key(root)
local ring = kxkeyring.new()
ok(ring:add(k))
ok(ring:add(make_key(root, 0, 3)))
ok(k:free())
eq(#ring:keys(), 2, "ring keeps its links")
local ch = kxchain.new()
ok(ch:add({root, k}))
ok(root:free())
eq(#ch:get_sub(1), 2, "chain holds the cleared key")
eq(bmimg.new().signature:chain_count(), 0, "empty signature")
fails(-702, 2, bmimg.new().signature:get_chain())
assert(bmimg.new():verify() ~= nil, "nothing to verify")

--- case: box_damaged_member
-- a stored member whose bytes no longer match its CRC, in a box whose hashes were redone
local b = kxbox.new()
b.policy = 0
ok(b:add("x", "m.txt", "none", string.rep("M", 64)))
ok(b:write("d.box"))
local d = read_file("d.box")
local at = d:find(string.rep("M", 64), 1, true)
d = d:sub(1, at - 1) .. "N" .. d:sub(at + 1)
d = d:sub(1, 108) .. kxutils.hex_dec(kxcrypt.blake3_data(d:sub(141), 32)) .. d:sub(141)
d = kxutils.hex_dec(kxcrypt.blake3_data(d:sub(33), 32)) .. d:sub(33)
write_file("d.box", d)
local r = kxbox.new()
r.policy = KXBOX_POLICY_NO_SECURITY
ok(r:read("d.box"))
fails(-504, 2, r:decompress("m.txt"))
fails(-573, 1, r:extract("m.txt"))
eq(read_file("m.txt"), nil, "nothing written")
