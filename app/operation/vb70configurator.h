#ifndef VB70CONFIGURATOR_H
#define VB70CONFIGURATOR_H

#include <QDialog>
#include <QMap>

class ParameterField;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// Reads and writes the numbered values of the VB-70 accessory through the connected relay, one
// row per value of its parameter list. It only emits requests; the device link answers.
class VB70Configurator : public QDialog
{
    Q_OBJECT

public:
    explicit VB70Configurator(QWidget *parent = nullptr);
    ~VB70Configurator() override;

    void loadParameterFile(const QString &path);

    QList<ParameterField *> rows() const;
    QPushButton *connectButton() const { return pushButton_Connect; }
    QScrollArea *rowArea() const { return scrollArea; }
    // What the relay answered to the last write.
    QLabel *answerLabel() const { return m_answer; }

signals:
    void readRequested(uint id);
    void writeRequested(uint id, uint value);
    void connectRequested();

public slots:
    void setValue(uint id, uint value);
    // The relay's answer to the write of `writeCmd`: `status` 0 taken, -1 none came, else refused.
    void valueWritten(uint writeCmd, int status, const QString &answer);
    void connected();
    void disconnected();

private:
    QPushButton *pushButton_Connect;
    QVBoxLayout *rowLayout;
    QMap<uint, ParameterField *> fields;
    // By write command, with the value last sent.
    QMap<uint, ParameterField *> writeFields;
    QMap<uint, uint> sentValues;
    QScrollArea *scrollArea;
    QLabel *m_answer;
};

#endif // VB70CONFIGURATOR_H
