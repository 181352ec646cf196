#ifndef TUNEDESKPROTOCOL_H
#define TUNEDESKPROTOCOL_H

#include "paramdb/paramtypes.h"

#include <QMetaType>
#include <QtEndian>
#include <QtGlobal>

#include <QByteArray>

#include <cstring>
#include <memory>

// The relay's binary request/response protocol. All integers are little-endian; frames are
// packed. A request record always has room for the longest frame (1,416 bytes); only its first
// `length` bytes go on the wire.

enum tunedesk_request_code_t : qint32 {
    TUNEDESK_REQ_PING = 0,
    TUNEDESK_REQ_READ_BY_HANDLE = 1,
    TUNEDESK_REQ_READ_BY_NAME = 2,
    TUNEDESK_REQ_WRITE_BY_HANDLE = 3,
    TUNEDESK_REQ_WRITE_BY_NAME = 4,
    TUNEDESK_REQ_READ_EVENTS = 5,
    TUNEDESK_REQ_SETUP_LOGIC = 6,
    TUNEDESK_REQ_WRITE_SETTINGS = 7,
    TUNEDESK_REQ_RESERVED_8 = 8,
    TUNEDESK_REQ_WRITE_DREC = 9,
    TUNEDESK_REQ_GET_DR = 10,
    TUNEDESK_REQ_GET_KXS = 11,
    TUNEDESK_REQ_RESET_SETTINGS = 12,
    TUNEDESK_REQ_SETUP_MIMIC = 13,
    TUNEDESK_REQ_SET_LANGUAGE = 14,
    TUNEDESK_REQ_LINUX_COMMAND = 15,
    TUNEDESK_REQ_SYNC_TIME = 16,
    TUNEDESK_REQ_SET_VALIDS = 17,
    TUNEDESK_REQ_SET_MENU = 18,
    TUNEDESK_REQ_GET_UAC_LEVEL = 19,
    TUNEDESK_REQ_LOGIN_UAC = 20,
    TUNEDESK_REQ_CLOSE_UAC = 21,
    TUNEDESK_REQ_SET_TZ = 22,
    TUNEDESK_REQ_SET_IEC61850 = 23,
    TUNEDESK_REQ_SET_ALARMS = 24,
    TUNEDESK_REQ_CLEAR_EVENT_BUFFER = 25,
    TUNEDESK_REQ_SETUP_MEAS_REC = 26,
    TUNEDESK_REQ_SET_TIMERS = 27,
    TUNEDESK_REQ_SEND_OBJECT_CMD = 28,
    TUNEDESK_REQ_GET_DEFAULT_CID = 29,
    TUNEDESK_REQ_SEND_IEC103_GI = 30,
    TUNEDESK_REQ_GET_LOG = 31,
    TUNEDESK_REQ_CLEAR_GENERAL_LOG = 32,
    TUNEDESK_REQ_SET_DNP = 33,
    TUNEDESK_REQ_SEND_IEC104_GI = 34,
    TUNEDESK_REQ_RESERVED_35 = 35,
    TUNEDESK_REQ_GET_FTP_SPACE = 36,
    TUNEDESK_REQ_SEND_MODBUS_MAP_CONFIG = 37,
    TUNEDESK_REQ_SET_CID_VENDOR = 38,
    TUNEDESK_REQ_UPDATE_DR_INFO = 39,
    TUNEDESK_REQ_GET_DR_N = 40,
    TUNEDESK_REQ_VB_CONNECT = 41,
    TUNEDESK_REQ_VB_READ = 42,
    TUNEDESK_REQ_VB_WRITE = 43,
    TUNEDESK_REQ_SET_SUBSET = 44,
    TUNEDESK_REQ_SET_LANGUAGE_FW = 45,
    TUNEDESK_REQ_GET_UAC_FILE = 46,
    TUNEDESK_REQ_SET_UAC_FILE = 47,
    TUNEDESK_REQ_SET_MODBUS_GATEWAY_CONFIG = 48,
    TUNEDESK_REQ_RESERVED_49 = 49,
    TUNEDESK_REQ_FRAME_BUFFER_V1 = 50,
    TUNEDESK_REQ_SEND_KEY_PRESS = 51,
    TUNEDESK_REQ_LOGIN_UAC_STRING = 52,
    TUNEDESK_REQ_RECEIVE_FILE_START = 53,
    TUNEDESK_REQ_RECEIVE_FILE_CHUNK = 54,
    TUNEDESK_REQ_GET_BANNER = 55,
    TUNEDESK_REQ_SET_BANNER = 56,
    TUNEDESK_REQ_REPORT_CAPABILITY = 57,
    TUNEDESK_REQ_CHECK_UAC_FILE_EMPTY = 58,
    TUNEDESK_REQ_START_PREUPDATE = 59,
    TUNEDESK_REQ_RECEIVE_FILE_FINISH = 60,
    TUNEDESK_REQ_SEND_FILE_START = 61,
    TUNEDESK_REQ_SEND_FILE_CHUNK = 62,
    TUNEDESK_REQ_SEND_FILE_FINISH = 63,
    TUNEDESK_REQ_REMOVE_FILE = 64,
    TUNEDESK_REQ_FIND_FILE = 65,
    TUNEDESK_REQ_SET_OPCUA_CONFIG = 66,
    TUNEDESK_REQ_EXECUTE_BOX_SCRIPT = 67,
    TUNEDESK_REQ_RESERVED_68 = 68,
    TUNEDESK_REQ_FRAME_BUFFER_V2 = 69,
    TUNEDESK_REQ_SET_CRYPTO_FILE = 70,
    TUNEDESK_REQ_REMOVE_CRYPTO_FILE = 71,
    TUNEDESK_REQ_LAST = 71,
};

namespace Tunedesk {
constexpr int RequestSize = 1416;
constexpr int HeadSize = 8;
constexpr int PayloadSize = RequestSize - HeadSize;
constexpr int FrameBufferV1Size = 1536020;
constexpr int FrameBufferV2Size = 1536056;
constexpr int ResponseBufferSize = FrameBufferV2Size;
constexpr int FileChunkSize = 1400;
// Largest file accepted from the relay (records, packages and logs stay far below it).
constexpr qint64 MaxReceiveFileSize = qint64(256) << 20;
constexpr int MaxHandlesPerRequest = 64;
constexpr int MaxNamesPerRequest = 16;
constexpr int MaxEventsPerRequest = 64;
} // namespace Tunedesk

#pragma pack(push, 1)
struct tunedesk_request_t
{
    qint32 code;
    quint16 sequence;
    quint16 length;
    quint8 payload[Tunedesk::PayloadSize];
};

// Only the head; the body follows in the receiving side's buffer.
struct tunedesk_response_t
{
    qint32 status;
    quint16 sequence;
    quint16 length;
};

struct db_param_value_t
{
    quint32 raw;
    qint32 error;
};
// Kept in place in QList (a 64-value read would otherwise allocate every value on its own).
Q_DECLARE_TYPEINFO(db_param_value_t, Q_PRIMITIVE_TYPE);

struct db_event_t
{
    quint16 code;
    quint16 idx;
    quint32 reserved;
    quint32 msec;
    quint32 sec;
};

struct tunedesk_fb_rsp_v1_t
{
    qint32 width;
    qint32 height;
    quint8 unused[4];
    quint8 pixels[1536000];
};

struct tunedesk_fb_rsp_v2_t
{
    tunedesk_fb_rsp_v1_t fb;
    quint8 indicators[36];
};

// The 264-byte record of a pre-update request.
struct tunedesk_preupdate_req_t
{
    quint8 data[264];
};
#pragma pack(pop)

static_assert(sizeof(tunedesk_request_t) == 1416, "request record size");
static_assert(sizeof(tunedesk_response_t) == 8, "response head size");
static_assert(sizeof(db_param_value_t) == 8, "value record size");
static_assert(sizeof(db_event_t) == 16, "event record size");
static_assert(sizeof(tunedesk_fb_rsp_v1_t) == 1536012, "frame buffer v1 size");
static_assert(sizeof(tunedesk_fb_rsp_v2_t) == 1536048, "frame buffer v2 size");
static_assert(sizeof(tunedesk_preupdate_req_t) == 264, "pre-update record size");

typedef qint32 dbs_file_id_type;
typedef quint32 Uint32;

enum tunedesk_crypto_file_type_t : qint32 {
    TUNEDESK_CRYPTO_OPCUA_CERTIFICATE = 0,
    TUNEDESK_CRYPTO_OPCUA_PRIVATE_KEY = 1,
};

// What the connected relay offers, from its capability reply; reset at every connection attempt.
struct DeviceCapabilities
{
    bool handles32 = false;
    qint32 parcelVersion = -1;
    bool fileTransfer = false;
    bool frameBufferV2 = false;
    qint32 featureFlags = 1;
    qint32 frontPanelKind = 0;
    qint32 reserved6 = 0;

    void reset() { *this = DeviceCapabilities(); }
    // Fills the record from a capability reply body (status 0); `frameLength` is the reply's
    // length field, `bodySize` the bytes of body actually received.
    void fillFromReply(const quint8 *body, int bodySize, int frameLength);
};

// The one record of the program. The device worker publishes it; any thread reads a copy. Both take a
// lock, so a reader never sees a record half written.
DeviceCapabilities deviceCapabilities();
void setDeviceCapabilities(const DeviceCapabilities &capabilities);

// Frame length of a request by its code (and item count for codes 1 to 4); 0 for unknown codes.
int tunedeskRequestLength(const tunedesk_request_t *req);

// Little-endian field access on byte buffers.
inline qint32 tdReadI32(const quint8 *p) { return qFromLittleEndian<qint32>(p); }
inline quint32 tdReadU32(const quint8 *p) { return qFromLittleEndian<quint32>(p); }
inline quint16 tdReadU16(const quint8 *p) { return qFromLittleEndian<quint16>(p); }
inline void tdWriteI32(quint8 *p, qint32 v) { qToLittleEndian<qint32>(v, p); }
inline void tdWriteU32(quint8 *p, quint32 v) { qToLittleEndian<quint32>(v, p); }
inline void tdWriteU16(quint8 *p, quint16 v) { qToLittleEndian<quint16>(v, p); }

Q_DECLARE_METATYPE(db_param_value_t)
Q_DECLARE_METATYPE(db_event_t)
Q_DECLARE_METATYPE(tunedesk_fb_rsp_v1_t)
Q_DECLARE_METATYPE(tunedesk_fb_rsp_v2_t)
Q_DECLARE_METATYPE(tunedesk_preupdate_req_t)
Q_DECLARE_METATYPE(tunedesk_crypto_file_type_t)
Q_DECLARE_METATYPE(std::shared_ptr<QByteArray>)

#endif // TUNEDESKPROTOCOL_H
