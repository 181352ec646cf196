/* Texts for the error numbers of the library's modules, for messages meant for people. */
#include "kxerror.h"

#include <stddef.h>

/* Pairs one error number with its text. Several numbers share a text, such as -503, -553, -706 and
   -749 for "out of memory", so a message that must tell the modules apart needs the number too. */
typedef struct error_text
{
    /* Holds the unpacked, negative number, as kx_error_number returns it. A packed code entered
       here would not match any lookup. */
    int number;
    const char *text;
} error_text;

/* Numbers from -500 down belong to one module each, so a number alone names its failure. */
static const error_text texts[] = {
    {-501, "a zip member has no data"},
    {-502, "invalid zip argument or state"},
    {-503, "out of memory"},
    {-504, "zip member CRC-32 mismatch"},
    {-505, "unsupported zip compression method"},
    {-506, "zip file error"},
    {-507, "no room in the zip image"},
    {-508, "bad zip signature or no zip end record"},
    {-509, "inconsistent zip archive"},
    {-510, "member not found"},
    {-511, "unsafe member name"},
    {-512, "zip records lie outside the box payload, overlap, or leave bytes of it unaccounted for"},
    {-513, "the box payload uses a zip feature the box writer never writes"},
    {-514, "a member states a size above the limit of its reader"},
    {-515, "two members of the box payload have the same name"},
    {-551, "malformed box section or inconsistent box state"},
    {-552, "invalid box argument"},
    {-553, "out of memory"},
    {-554, "box file error"},
    {-555, "box section or record shorter than stated"},
    {-556, "bad box section framing, or the meta copy differs from the header"},
    {-557, "box envelope hash mismatch (damaged file)"},
    {-558, "box length field differs from the file size"},
    {-559, "unsupported box format version"},
    {-560, "a box section occurs twice"},
    {-561, "a box section is missing"},
    {-562, "brand signature of a wrong length"},
    {-563, "a brand signature does not verify"},
    {-564, "no brand signature by a known brand key verified"},
    {-565, "the box demands a signature record and none verified"},
    {-566, "no valid signature record"},
    {-567, "an obfuscated member fails its authentication tag"},
    {-568, "the size of a signature record cannot be computed"},
    {-569, "box payload hash mismatch"},
    {-570, "a member of that name is already present"},
    {-573, "a member to extract could not be loaded"},
    {-574, "no member to extract by that name"},
    {-575, "the random generator failed"},
    {-577, "AES failure"},
    {-578, "bytes left over inside a box section"},
    {-579, "a directory could not be opened"},
    {-580, "unusable path or member name"},
    {-581, "unknown box section marked mandatory"},
    {-582, "more than three tts records"},
    {-583, "the box lacks the meta flag its use requires"},
    {-584, "encrypted box but no key (password) given"},
    {-701, "internal inconsistency, or the key is held already"},
    {-702, "bad argument"},
    {-703, "malformed structure"},
    {-704, "bad magic (not this kind of file, or encrypted)"},
    {-705, "too short or inconsistent length"},
    {-706, "out of memory"},
    {-708, "file open, read or write failure"},
    {-709, "the random generator failed"},
    {-710, "no usable signer"},
    {-711, "public key missing or different"},
    {-712, "private key missing, different or unusable"},
    {-713, "signature length or position wrong"},
    {-714, "signature room not 64 bytes"},
    {-715, "unsupported algorithm"},
    {-716, "key record signature invalid"},
    {-717, "no sub-chain validates"},
    {-718, "signature record signature invalid"},
    {-719, "data signature invalid"},
    {-720, "digest or CRC mismatch"},
    {-722, "encryption failure"},
    {-723, "decryption failure"},
    {-724, "wrong password or damaged file"},
    {-725, "key derivation failure"},
    {-726, "public key or signature outside the record"},
    {-728, "key forests differ"},
    {-729, "wrong state (key not active, or nothing loaded)"},
    {-730, "size or sub-chain count differs"},
    {-731, "clock unreadable or validity times differ"},
    {-732, "not yet valid"},
    {-733, "expired"},
    {-734, "same key id with another algorithm"},
    {-735, "same public key under another id"},
    {-736, "key without small certificate"},
    {-737, "a key lacks a required usage flag"},
    {-739, "more than three attributes"},
    {-743, "the random generator failed"},
    {-745, "empty chain or keyring"},
    {-746, "key without the small-certificate flag"},
    {-747, "key without raw record"},
    {-748, "key not listed while listing is required"},
    {-749, "out of memory"},
    {-750, "key ids differ, or unusable forest"},
    {-751, "built-in key check failed"},
    {-752, "root flag does not match self-signing"},
    {-1502, "invalid device protocol argument"},
    {-1504, "the device protocol client has no buffer"},
    {-1505, "the connect did not start"},
    {-1506, "wrong state for the device protocol call"},
    {-1507, "device protocol buffer too small"},
    {-1511, "the device answered status 1"},
    {-1512, "the device answered an unknown status"},
    {-1513, "the reply's sequence number is not that of the request"},
    {-1514, "the device answered status 2"},
    {-1515, "the device answered status 3"},
    {-1516, "the device answered status 4"},
    {-1517, "the device answered status 5"},
    {-1518, "the device answered status 6"},
};

/* Reduces the code to its bare number, tries the bzip2 range, then searches the table. The result
   is a string constant that the caller must not free or change. It is null for 0, for small plain
   codes such as -1 and for gaps in the table such as -571, so callers need a fallback before
   printing it. */
const char *kx_error_text(int32_t code)
{
    const int number = kx_error_number(code);
    /* One text serves the whole range from -529 to -521, both ends included, so -524 gives "bzip2
       failure". These numbers have no table rows, and a row added for one of them would not be
       reached while this test comes first. */
    if (number <= -521 && number >= -529)
        return "bzip2 failure";
    /* A plain linear search that does not depend on the order of the rows. Should a number be
       entered twice, the first row wins. The bound comes from the array itself, so a new row needs
       no other change here. */
    for (size_t i = 0; i < sizeof(texts) / sizeof(texts[0]); ++i)
        if (texts[i].number == number)
            return texts[i].text;
    /* Reached by -520 and -530 too, which lie just outside the bzip2 range and have no row. */
    return NULL;
}
