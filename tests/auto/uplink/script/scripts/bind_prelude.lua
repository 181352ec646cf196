-- Helpers for the binding cases. TMP is the case's own working directory.
function errnum(c)
    if math.type(c) == "integer" and c < -65536 then return c // 65536 end
    return c
end

function eq(got, want, what)
    if got ~= want then
        error(string.format("%s: expected %s, got %s", what or "value", tostring(want), tostring(got)), 2)
    end
end

-- The error number of a packed code at position pos of the results (default 1) must be num.
function fails(num, pos, ...)
    local v = table.pack(...)
    local c = v[pos or 1]
    if math.type(c) ~= "integer" or errnum(c) ~= num then
        error(string.format("expected error %d, got %s", num, tostring(c)), 2)
    end
    return ...
end

function ok(...)
    local v = table.pack(...)
    if v.n > 0 and v[1] ~= nil then
        local r = {}
        for i = 1, v.n do r[#r + 1] = tostring(v[i]) end
        error("expected success, got " .. table.concat(r, ", "), 2)
    end
end

function raises(text, f, ...)
    local good, msg = pcall(f, ...)
    if good then error("expected the error " .. text, 2) end
    if not string.find(tostring(msg), text, 1, true) then
        error("expected the error " .. text .. ", got " .. tostring(msg), 2)
    end
end

function write_file(path, data)
    local f = assert(io.open(path, "wb"))
    f:write(data)
    f:close()
end

function read_file(path)
    local f = io.open(path, "rb")
    if not f then return nil end
    local d = f:read("a")
    f:close()
    return d
end

-- A self-signed root in the development test forest, and keys it certifies.
function make_root(flags, serial)
    local k = kxkey.new()
    k.alg = KXSIGN_ALG_ED25519
    ok(k:create())
    k.id = kxkey.make_id(KXPKI_FOREST_DEV_TEST, serial or 1)
    k.flags = KXKEY_FLAG_ROOT | KXKEY_FLAG_CA | (flags or 0)
    ok(k:sign(k))
    return k
end

function make_key(ca, flags, serial)
    local k = kxkey.new()
    k.alg = KXSIGN_ALG_ED25519
    ok(k:create())
    k.id = kxkey.make_id(KXPKI_FOREST_DEV_TEST, serial or 2)
    k.flags = flags or 0
    ok(k:sign(ca))
    return k
end
