#ifndef SCLPANEL_GOOSEINPUTFIELD4_H
#define SCLPANEL_GOOSEINPUTFIELD4_H

#include "sclpanel_global.h"

namespace sclpanel {

// The second word of a relay GOOSE input: the publisher's configuration revision.
class SCLPANEL_EXPORT GooseInputField4
{
public:
    unsigned int confRev() const { return m_confRev; }
    void setConfRev(unsigned int confRev) { m_confRev = confRev; }

private:
    quint32 m_confRev = 0;
};

} // namespace sclpanel

#endif // SCLPANEL_GOOSEINPUTFIELD4_H
