#ifndef GATEWAY_MESSAGE_H
#define GATEWAY_MESSAGE_H

#include "bridgepanel/bridgepanel_global.h"

#include <QString>

namespace gateway {

// One read request that the gateway sends to a slave.
class BRIDGEPANEL_EXPORT Message
{
public:
    Message() = default;

    int startAddress() const { return m_startAddress; }
    void setStartAddress(int address) { m_startAddress = address; }
    int registerCount() const { return m_registerCount; }
    void setRegisterCount(int count) { m_registerCount = count; }
    bool holdingRegister() const { return m_holdingRegister; }
    void setHoldingRegister(bool holding) { m_holdingRegister = holding; }

    QString toCsvLine() const;

private:
    int m_startAddress = 0;
    int m_registerCount = 0;
    bool m_holdingRegister = false;
};

// Input registers first, then by start address, then by register count.
BRIDGEPANEL_EXPORT bool operator<(const Message &a, const Message &b);

} // namespace gateway

#endif // GATEWAY_MESSAGE_H
