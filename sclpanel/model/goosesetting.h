/*
 * Ties one numbered relay input to its two packed words, the external reference that feeds it and
 * the reference of the publishing control block. The input word decides whether the setting counts
 * as subscribed, and equality covers all five fields. The numbering limits kept here also bound
 * the lookup in GooseSettings.
 */
#ifndef SCLPANEL_GOOSESETTING_H
#define SCLPANEL_GOOSESETTING_H

#include "extref.h"
#include "gooseinputfield3.h"
#include "gooseinputfield4.h"
#include "sclpanel_global.h"

namespace sclpanel {

// One relay GOOSE input. A setting whose input word is 0 is not subscribed.
class SCLPANEL_EXPORT GooseSetting
{
public:
    // The non-const forms return references to the stored parts, so a caller can change single
    // bits in place, as in setting.field3().setAppId(5).
    GooseInputField3 &field3() { return m_field3; }
    const GooseInputField3 &field3() const { return m_field3; }
    GooseInputField4 &field4() { return m_field4; }
    const GooseInputField4 &field4() const { return m_field4; }
    ExtRef &extRef() { return m_extRef; }
    const ExtRef &extRef() const { return m_extRef; }
    void setField3(const GooseInputField3 &v) { m_field3 = v; }
    void setField4(const GooseInputField4 &v) { m_field4 = v; }
    void setExtRef(const ExtRef &v) { m_extRef = v; }
    QString gooseControlBlockRef() const { return m_gooseControlBlockRef; }
    void setGooseControlBlockRef(const QString &v) { m_gooseControlBlockRef = v; }
    int inputNumber() const { return m_inputNumber; }
    void setInputNumber(int v) { m_inputNumber = v; }

    // Tests the whole word: an APPID of 0 with a dataset index of 1 is still valid, while a
    // setting with only a confRev is not.
    bool isValid() const { return m_field3.value() != 0; }

    bool operator==(const GooseSetting &other) const
    {
        // Comparing the raw words lets bits 26-31 count as well, although they have no accessor of
        // their own.
        return m_inputNumber == other.m_inputNumber && m_field3.value() == other.m_field3.value()
            && m_field4.confRev() == other.m_field4.confRev() && m_extRef == other.m_extRef
            && m_gooseControlBlockRef == other.m_gooseControlBlockRef;
    }
    bool operator!=(const GooseSetting &other) const { return !(*this == other); }

    // The relay's inputs are 1 to 64; the end is one past the last.
    static int inputNumberBegin() { return 1; }
    static int inputNumberEnd() { return 65; }

private:
    GooseInputField3 m_field3;
    GooseInputField4 m_field4;
    ExtRef m_extRef;
    QString m_gooseControlBlockRef;
    // -1 lies outside 1 to 64 and marks a setting that has not been given an input yet.
    int m_inputNumber = -1;
};

} // namespace sclpanel

#endif // SCLPANEL_GOOSESETTING_H
