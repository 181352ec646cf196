#ifndef SCLPANEL_GOOSEINPUTFIELD3_H
#define SCLPANEL_GOOSEINPUTFIELD3_H

#include "goosedatatype.h"
#include "sclpanel_global.h"

namespace sclpanel {

// The relay's packed GOOSE input word: APPID in bits 0-15, dataset index in 16-22, "next member is the
// quality" in 23, data type in 24-25. Bits 26-31 change only through setValue.
class SCLPANEL_EXPORT GooseInputField3
{
public:
    unsigned int value() const { return m_value; }
    void setValue(unsigned int value) { m_value = value; }

    unsigned int appId() const { return m_value & 0xFFFFu; }
    void setAppId(unsigned int appId) { m_value = (m_value & ~0xFFFFu) | (appId & 0xFFFFu); }
    unsigned int dataIdx() const { return (m_value >> 16) & 0x7Fu; }
    void setDataIdx(unsigned int index) { m_value = (m_value & ~(0x7Fu << 16)) | ((index & 0x7Fu) << 16); }
    unsigned int nextIndexQuality() const { return (m_value >> 23) & 1u; }
    void setNextIndexQuality(unsigned int flag) { m_value = (m_value & ~(1u << 23)) | ((flag & 1u) << 23); }
    GooseDataType dataType() const { return static_cast<GooseDataType>((m_value >> 24) & 3u); }
    void setDataType(const GooseDataType &type)
    {
        m_value = (m_value & ~(3u << 24)) | ((static_cast<quint32>(type) & 3u) << 24);
    }

private:
    quint32 m_value = 0;
};

} // namespace sclpanel

#endif // SCLPANEL_GOOSEINPUTFIELD3_H
