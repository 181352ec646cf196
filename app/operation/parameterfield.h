#ifndef PARAMETERFIELD_H
#define PARAMETERFIELD_H

#include <QWidget>

class QLineEdit;
class QPushButton;

// One value of the VB-70 accessory: its description, the value in the row's format, and the
// buttons that read and (when the row has a write command) write it.
class ParameterField : public QWidget
{
    Q_OBJECT

public:
    enum Format { Unsigned = 0, Scaled = 1, Hexadecimal = 2 };

    ParameterField(
        const QString &description, uint readCmd, uint writeCmd, int format, uint div, QWidget *parent = nullptr);

    // Shows a value given as a decimal number in the row's format.
    void setValueText(const QString &text);

    // The edit's text as the value to send; false (and nothing to send) when it does not read in
    // the row's format.
    bool valueToSend(uint *value) const;
    // The value as the row shows it.
    QString shownText(uint value) const;

    QLineEdit *valueEdit() const { return edit; }
    QPushButton *writeButton() const { return m_writeButton; }
    QPushButton *readButton() const { return m_readButton; }
    QString description() const { return m_description; }

signals:
    void readRequest(uint id);
    void writeRequest(uint id, uint value);

private:
    void writePressed(uint writeCmd);

    QLineEdit *edit;
    int format;
    uint divisor;
    QString m_description;
    QPushButton *m_readButton;
    QPushButton *m_writeButton;
};

#endif // PARAMETERFIELD_H
