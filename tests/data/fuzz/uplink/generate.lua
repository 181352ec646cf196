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
-- bit 3 obfuscated members; bit 4 with bzip2; bit 5 the payload hash refreshed by the fuzzer), then the box.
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

-- Payloads the reader refuses, built byte by byte. Zip offsets count from the start of the file (0).
local crc_table = {}
for i = 0, 255 do
    local c = i
    for _ = 1, 8 do
        c = (c & 1 == 1) and (0xEDB88320 ~ (c >> 1)) or (c >> 1)
    end
    crc_table[i] = c
end
local function crc32(s)
    local c = 0xFFFFFFFF
    for i = 1, #s do
        c = crc_table[(c ~ s:byte(i)) & 0xFF] ~ (c >> 8)
    end
    return c ~ 0xFFFFFFFF
end

local function zip_local(name, data, gp, extra)
    gp, extra = gp or 0, extra or ""
    local s = string.pack("<I4I2I2I2I2I2I4I4I4I2I2", 0x04034B50, 46, gp, 0, 0, 0, crc32(data), #data, #data, #name,
        #extra) .. name .. extra .. data
    if gp & 8 ~= 0 then -- a data descriptor after the data
        s = s .. string.pack("<I4I4I4I4", 0x08074B50, crc32(data), #data, #data)
    end
    return s
end

local function zip_central(name, data, offset, gp)
    return string.pack("<I4I2I2I2I2I2I2I4I4I4I2I2I2I2I2I4I4", 0x02014B50, 0x032E, 46, gp or 0, 0, 0, 0, crc32(data),
        #data, #data, #name, 0, 0, 0, 0, 0, offset) .. name
end

local function zip_end(count, size, offset, comment)
    return string.pack("<I4I2I2I2I2I4I4I2", 0x06054B50, 0, 0, count, count, size, offset, comment or 0)
end

local function with_length(box)
    return box:sub(1, 32) .. string.pack(">I4", #box) .. box:sub(37)
end

-- The attack itself, without any key: a brand section of records of an unknown key id put before the
-- signed sections moves them intact, and the signed directory offset then leads into those records,
-- where a directory and a member of the forger's wait. Nil when this box's directory would cross one of
-- the records' length fields.
local function forge(box, name, data)
    local count, dsize, doff = string.unpack("<I2I4I4", box, #box - 22 + 11)
    if count ~= 1 or dsize ~= 46 + #name then return nil end
    local first = 96
    local records = (doff + dsize - first) // 84 + 2
    local bytes, fixed = {}, {}
    for r = 0, records - 1 do
        for i = 0, 83 do bytes[first + r * 84 + i] = 0xE7 end
        local len = string.pack(">I4", 64)
        for i = 0, 3 do
            bytes[first + r * 84 + 16 + i] = len:byte(i + 1)
            fixed[first + r * 84 + 16 + i] = true
        end
    end
    local last = first + 84 * records
    local function fits(s, loose, at)
        if at < first or at + #s > last then return false end
        for i = 1, #s do
            local j = at + i - 1
            if not loose[i - 1] and fixed[j] and bytes[j] ~= s:byte(i) then return false end
        end
        return true
    end
    local function lay(s, loose, at)
        for i = 1, #s do
            local j = at + i - 1
            if not loose[i - 1] then
                bytes[j], fixed[j] = s:byte(i), true
            elseif not fixed[j] then
                bytes[j] = s:byte(i)
            end
        end
    end
    -- Fields no reader looks at: versions, times, disk and attributes.
    local local_loose = {[4] = true, [5] = true, [10] = true, [11] = true, [12] = true, [13] = true}
    local central_loose = {}
    for _, i in ipairs({4, 5, 6, 7, 12, 13, 14, 15, 34, 35, 36, 37, 38, 39, 40, 41}) do central_loose[i] = true end
    local lh = zip_local(name, data)
    for at = first, last - #lh do
        if (at + #lh <= doff or at >= doff + dsize) and fits(lh, local_loose, at) then
            local central = zip_central(name, data, at)
            if fits(central, central_loose, doff) then
                lay(lh, local_loose, at)
                lay(central, central_loose, doff)
                local pad = {}
                for j = first, last - 1 do pad[#pad + 1] = string.char(bytes[j]) end
                pad = table.concat(pad)
                return with_length(box:sub(1, 88) .. string.pack(">I4BBI2", 8 + #pad, 1, 1, 0) .. pad .. box:sub(89))
            end
        end
    end
    return nil
end

local forged
for n = 0, 83 do
    local b = kxbox.new()
    b.policy = 0
    b.meta_flags = KXBOX_META_FLAG_SCRIPT
    check(b:add("default.lua", nil, "print('signed') --" .. string.rep("x", n), "none"))
    check(b:write(scratch))
    forged = forge(read_file(scratch), "default.lua", "print('forged')")
    os.remove(scratch)
    if forged then break end
end
write_file(out .. "/box/forged_brand_section.seed", string.char(0) .. assert(forged))

-- An unsigned box of no members with its payload replaced (mode 32: the fuzzer refreshes the payload hash).
-- `before`, when given, is the body of a section of unknown type 0x05 that the reader steps over, at
-- offset 108; zip(ps) gives the payload for its first data byte at ps.
local function crafted(name, zip, before)
    local b = kxbox.new()
    b.policy = 0
    check(b:write(scratch))
    local box = read_file(scratch)
    os.remove(scratch)
    local section = before and (string.pack(">I4BBI2", 8 + #before, 0x05, 0, 0) .. before) or ""
    local head = box:sub(1, 100) .. section .. box:sub(101, 152)
    local payload = zip(#head + 8)
    write_file(out .. "/box/" .. name .. ".seed",
        string.char(32) .. with_length(head .. string.pack(">I4BBI2", 8 + #payload, 0x80, 1, 0) .. payload))
end

local a, c = {"a.txt", "first"}, {"b.txt", "second"}
local function two(ps, gap, a_local)
    local la = a_local or zip_local(a[1], a[2])
    local lc = zip_local(c[1], c[2])
    local dir = zip_central(a[1], a[2], ps) .. zip_central(c[1], c[2], ps + #la + gap)
    return la .. string.rep("\0", gap) .. lc, dir, ps + #la + gap + #lc
end
crafted("member_before_payload", function(ps)
    local lc = zip_local(c[1], c[2])
    local dir = zip_central(a[1], a[2], 108) .. zip_central(c[1], c[2], ps)
    return lc .. dir .. zip_end(2, #dir, ps + #lc)
end, zip_local(a[1], a[2]))
crafted("overlapping_members", function(ps)
    local inner = zip_local(c[1], c[2])
    local la = zip_local(a[1], inner)
    local dir = zip_central(a[1], inner, ps) .. zip_central(c[1], c[2], ps + 30 + #a[1])
    return la .. dir .. zip_end(2, #dir, ps + #la)
end)
-- Two members of one name: the reader refuses the payload rather than take the first.
crafted("duplicate_names", function(ps)
    local la = zip_local(a[1], a[2])
    local lb = zip_local(a[1], c[2])
    local dir = zip_central(a[1], a[2], ps) .. zip_central(a[1], c[2], ps + #la)
    return la .. lb .. dir .. zip_end(2, #dir, ps + #la + #lb)
end)
crafted("zip64_locator", function(ps)
    local members, dir, doff = two(ps, 0)
    return members .. dir .. string.pack("<I4I4I8I4", 0x07064B50, 0, doff, 1) .. zip_end(2, #dir, doff)
end)
crafted("second_end_record", function(ps)
    local members, dir, doff = two(ps, 0)
    return members .. dir .. zip_end(2, #dir, doff, 22) .. zip_end(2, #dir, doff)
end)
crafted("bytes_between_members", function(ps)
    local members, dir, doff = two(ps, 8)
    return members .. dir .. zip_end(2, #dir, doff)
end)
crafted("data_descriptor", function(ps)
    local la = zip_local(a[1], a[2], 8)
    local lc = zip_local(c[1], c[2])
    local dir = zip_central(a[1], a[2], ps, 8) .. zip_central(c[1], c[2], ps + #la)
    return la .. lc .. dir .. zip_end(2, #dir, ps + #la + #lc)
end)
crafted("local_extra_field", function(ps)
    local members, dir, doff = two(ps, 0, zip_local(a[1], a[2], 0, "\xfe\xca\0\0"))
    return members .. dir .. zip_end(2, #dir, doff)
end)

-- A box of one bzip2 member whose stated size (both of its zip records) is only a claim: gigabytes for a
-- stream of a few hundred bytes, a size the stream runs past, one it ends before (mode 32: the fuzzer
-- refreshes the payload hash over the patched payload).
local function claimed(name, size_of)
    local b = kxbox.new()
    b.policy = 0
    check(b:add("logic.txt", nil, string.rep("AND 1 2 3\n", 40), "bzip2"))
    check(b:write(scratch))
    local box = read_file(scratch)
    os.remove(scratch)
    local size = size_of(400)
    local lh = assert(box:find("PK\3\4", 1, true))
    local ch = assert(box:find("PK\1\2", lh, true))
    box = box:sub(1, lh + 21) .. string.pack("<I4", size) .. box:sub(lh + 26)
    box = box:sub(1, ch + 23) .. string.pack("<I4", size) .. box:sub(ch + 28)
    write_file(out .. "/box/" .. name .. ".seed", string.char(32) .. box)
end
claimed("bzip2_claims_gigabytes", function() return 0xF0000000 end)
claimed("bzip2_runs_past", function(n) return n // 2 end)
claimed("bzip2_ends_before", function(n) return n + 1 end)
