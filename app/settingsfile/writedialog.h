#ifndef WRITEDIALOG_H
#define WRITEDIALOG_H

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QPushButton;

// The choice of what the write command sends to the relay. The dialog writes nothing itself: its
// "Write" button hands the checked parts to the main window, which uploads and requests them.
class WriteDialog : public QDialog
{
    Q_OBJECT

public:
    // The parts of a package the write command sends; each value is the index of its check box.
    enum Commands {
        WriteSettings = 0,
        WriteLogic,
        WriteDrec,
        WriteMimic,
        WriteIec61850,
        WriteDnp3,
        WriteAlarms,
        WriteIec103,
        WriteIec104,
        WriteOpcua,
        WriteTimezone,
        WriteModbusCfg,
        WriteSyncTime,
        CommandCount
    };
    Q_ENUM(Commands)

    explicit WriteDialog(QWidget *parent = nullptr);

    // Only the "Write" button follows the connection; the selection stays usable.
    void setSendEnabled(bool enabled);

    // For the main window's tests and its own checks.
    const QList<QCheckBox *> &checkBoxes() const { return boxes; }
    QComboBox *presetBox() const { return presets; }
    QPushButton *writeButton() const { return writeBtn; }
    QPushButton *clearButton() const { return clearBtn; }
    QPushButton *closeButton() const { return closeBtn; }

signals:
    void writeRequest(QList<WriteDialog::Commands> commands);

public slots:
    void write();
    void presetChanged(int index);
    void clearPreset();
    void clearSelections();

private:
    QList<QCheckBox *> boxes;
    QComboBox *presets = nullptr;
    QPushButton *closeBtn = nullptr;
    QPushButton *clearBtn = nullptr;
    QPushButton *writeBtn = nullptr;
};

Q_DECLARE_METATYPE(WriteDialog::Commands)
Q_DECLARE_METATYPE(QList<WriteDialog::Commands>)

#endif // WRITEDIALOG_H
