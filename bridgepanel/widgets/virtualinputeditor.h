#ifndef GATEWAY_VIRTUALINPUTEDITOR_H
#define GATEWAY_VIRTUALINPUTEDITOR_H

#include "bridgepanel/bridgepanel_global.h"
#include "bridgepanel/records/virtualinput.h"
#include "bridgepanel/widgets/bitrow.h"
#include "bridgepanel/widgets/registerrow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>

namespace gateway {

// The form of one imported value, with pictures of the registers and bits it reads.
class BRIDGEPANEL_EXPORT VirtualInputEditor : public QWidget
{
    Q_OBJECT

public:
    enum InputType { COUNTER = 0, INTEGER, MEASUREMENT, MEASUREMENT_CONVERTED, SINGLE_BIT, DOUBLE_BIT };

    explicit VirtualInputEditor(QWidget *parent = nullptr);
    ~VirtualInputEditor() override;

    void setVirtualInput(gateway::VirtualInput *input);
    // The input the form writes into: the placeholder once the bound input is gone.
    gateway::VirtualInput *virtualInput() const;
    InputType getInputType(gateway::VirtualInput::DataType data_type) const;

    void virtualInputTypeChanged(int kind);
    void virtualInputNumberChanged(int row);
    void registerCountChanged(int count);
    void updateVirtualInputType();
    void startBitChanged(int bit);
    void scalingExponentChanged(int exponent);
    void updateInputNumberForType(const InputType &kind);
    void updateBitEditorForType(const InputType &kind);
    void updateMaxRegisterCountForType(const InputType &kind);
    void setSpinboxMaximum(QSpinBox &box, int maximum);
    void setSpinboxMinimum(QSpinBox &box, int minimum);
    void setupLayout();
    // The height the editor asks for in its tallest state (both bit pictures, or the conversion
    // panel), whatever it shows now, so that its container can keep that much room for every input.
    int tallestHeight();

    const RegisterRow &registerPicture() const { return m_registerRow; }
    const BitRow &lowBitPicture() const { return m_lowBits; }
    const BitRow &highBitPicture() const { return m_highBits; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void connectNumberList();
    void connectTypeUpdate();
    void retranslateCaptions();

    QPointer<VirtualInput> m_input;
    RegisterRow m_registerRow;
    BitRow m_lowBits;
    BitRow m_highBits;
    QRadioButton m_holdingButton;
    QRadioButton m_inputButton;
    QSpinBox m_startAddress;
    QCheckBox m_swap;
    QLineEdit m_description;
    QComboBox m_kindList;
    QComboBox m_numberList;
    QLabel m_startBitCaption;
    QSpinBox m_startBit;
    QComboBox m_sourceList;
    QWidget *m_conversionPanel = nullptr;
    QSpinBox m_registerCount;
    QSpinBox m_exponent;
    QLabel m_factor;
    QLabel m_inputRegistersCaption;
    QLabel m_holdingRegistersCaption;
    QLabel m_startAddressCaption;
    QLabel m_kindCaption;
    QLabel m_numberCaption;
    QLabel m_registerCountCaption;
    QLabel m_swapCaption;
    QLabel m_descriptionCaption;
    QLabel m_sourceCaption;
    QLabel m_exponentCaption;
    QLabel m_factorCaption;
    VirtualInput *m_placeholder = nullptr;
    QMetaObject::Connection m_numberListConnection;
    QMetaObject::Connection m_typeUpdateConnection;
};

} // namespace gateway

#endif // GATEWAY_VIRTUALINPUTEDITOR_H
