#ifndef VB70CONFIGURATOR_H
#define VB70CONFIGURATOR_H

#include <QDialog>
#include <QMap>

class ParameterField;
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

signals:
    void readRequested(uint id);
    void writeRequested(uint id, uint value);
    void connectRequested();

public slots:
    void setValue(uint id, uint value);
    void connected();
    void disconnected();

private:
    QPushButton *pushButton_Connect;
    QVBoxLayout *rowLayout;
    QMap<uint, ParameterField *> fields;
    QScrollArea *scrollArea;
};

#endif // VB70CONFIGURATOR_H
