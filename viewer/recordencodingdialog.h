#ifndef RECORDENCODINGDIALOG_H
#define RECORDENCODINGDIALOG_H

#include <QByteArray>
#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;

// "Record Encoding": the text encoding in which the names of a record that is not UTF-8 are read
// (Latin-1, GB18030, Windows-1251, Shift_JIS, ...), one of CFGProperties::fallbackEncodings.
class RecordEncodingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RecordEncodingDialog(QWidget *parent = nullptr);

    // Selects the encoding of that name or alias; one the list does not hold selects Latin-1.
    void setEncoding(const QByteArray &name);
    QByteArray encoding() const;
    QComboBox *encodingBox() const { return combo; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *label = nullptr;
    QComboBox *combo = nullptr;
    QLabel *note = nullptr;
    QDialogButtonBox *buttons = nullptr;
};

#endif // RECORDENCODINGDIALOG_H
