-- Writes the key and box seeds of the uplink library's fuzz targets into pki/ and box/ beside this
-- file; the other seeds come from generate.py. It runs on the library's own script host:
--     build/bin/kxlua tests/data/fuzz/uplink/generate.lua tests/data/fuzz/uplink
-- Keys are made anew on every run (test keys of the development test forest, no secret of anyone's).
local out = arg[1] or "."

local function read_file(path)
    local f = assert(io.open(path, "rb"))
    local d = f:read("a")
    f:close()
    return d
end

local function write_file(path, data)
    local f = assert(io.open(path, "wb"))
    f:write(data)
    f:close()
end

local function check(...)
    local v = table.pack(...)
    if v.n > 0 and v[1] ~= nil then error("failed: " .. tostring(v[1]) .. " " .. tostring(v[2]), 2) end
end

local scratch = os.tmpname()
os.remove(scratch)
-- A seed: the selector or mode byte, then the object written to the scratch file.
local function seed(folder, name, prefix)
    write_file(out .. "/" .. folder .. "/" .. name .. ".seed", string.char(prefix) .. read_file(scratch))
    os.remove(scratch)
end

local function key(ca, flags, serial)
    local k = kxkey.new()
    k.alg = KXSIGN_ALG_ED25519
    check(k:create())
    k.id = kxkey.make_id(KXPKI_FOREST_DEV_TEST, serial)
    k.flags = flags
    check(k:sign(ca or k))
    return k
end

local root = key(nil, KXKEY_FLAG_ROOT | KXKEY_FLAG_CA | KXKEY_FLAG_KEYLIST, 1)
local signer = key(root, KXKEY_FLAG_DATA | KXKEY_FLAG_KALVENTO_SCRIPT, 2)

-- fuzz_uplink_pki: 0 a key, 2 a key list, 3 a keyring.
check(root:write(scratch))
seed("pki", "root_key", 0)
check(signer:write(scratch))
seed("pki", "signed_key", 0)
check(signer:write_raw(scratch))
seed("pki", "raw_public_key", 0)
local list = kxkeylist.new()
check(list:add(signer))
check(list:set_chain({root}))
check(list:write(scratch))
seed("pki", "keylist", 2)
-- The keyring in clear holds public halves only; the one with private halves is password-protected.
local public = kxkeyring.new()
for _, k in ipairs({root, signer}) do
    local copy = k:dup()
    check(copy:clear_private())
    check(public:add(copy))
end
check(public:write(scratch))
seed("pki", "keyring_public", 3)
local ring = kxkeyring.new()
check(ring:add(root))
check(ring:add(signer))
check(ring:write(scratch, "password"))
seed("pki", "keyring_password", 3)

-- fuzz_uplink_box: the mode byte (bits 0-1 the policy: 0 no security, 1 default, 2 skippable brand;
-- bit 3 obfuscated members; bit 4 with bzip2), then the box.
local function box(mode, name, build)
    local b = kxbox.new()
    b.policy = 0
    build(b)
    check(b:write(scratch))
    seed("box", name, mode)
end
box(0, "empty", function(b) end)
box(0, "members", function(b)
    check(b:add("meta.txt", nil, "REQUIRED_TUNEDESK_VERSION 6\nPARCEL_VERSION 3\n", "none"))
    check(b:add("values.txt", nil, string.rep("NAME_1 value\n", 40), "deflate"))
    check(b:add("logic.txt", nil, string.rep("AND 1 2 3\n", 40), "bzip2"))
end)
box(8, "obfuscated", function(b)
    check(b:add("secret.txt", nil, string.rep("obfuscated member ", 10), "obfuscate"))
end)
box(2, "signed", function(b)
    b.meta_flags = KXBOX_META_FLAG_SKIPPABLE_BRAND
    check(b:add("x.txt", nil, "signed contents"))
    check(b:add_key(signer))
end)
box(32, "script", function(b)
    b.meta_flags = KXBOX_META_FLAG_SCRIPT
    check(b:add("main.lua", nil, "print('hello')\n", "none"))
end)
