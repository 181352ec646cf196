#ifndef RECORDDIALOG_H
#define RECORDDIALOG_H

#include "paramdb/paramtypes.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class OperationHost;
class QCheckBox;
class QLabel;

namespace Ui {
class RecordDialog;
}

// The measurement recorder: the user ticks measurements of the relay's mimic view and records them
// either here (the device link samples them into a text file whose header this dialog writes) or in
// the relay (this dialog sends the relay recorder's configuration and switches it on and off). Each
// road keeps its own choice of measurements. The local recorder's state lives in the device link;
// the dialog reaches it only through the link's setters and atomic flags.
class RecordDialog : public QDialog
{
    Q_OBJECT

public:
    // The seconds each interval entry stands for.
    static const QList<int> &intervalSeconds();
    // How often the relay road tries to send its configuration.
    static constexpr int UploadAttempts = 5;

    explicit RecordDialog(QWidget *parent = nullptr);
    ~RecordDialog() override;

    void setMainWindow(OperationHost *host);
    QString recordFolder() const;
    QString recordFileName() const;
    // The stored folder is kept unless it lies in a work directory, which goes at exit.
    void setRecordPaths(const QString &folder, const QString &fileName);
    // The folder a record goes to when none is chosen: the user's documents.
    static QString defaultRecordFolder();
    // The file a local record goes to: the folder, the name, ".txt" added where it is missing.
    QString recordFilePath() const;

    void setupMeasurements();
    void clear();
    void stopAndDisable(bool disable);
    void disableRelayRecording();
    void updateRelayRecorderState();

    // The estimate's label text for a recording memory of `maxSizeMiB`, one sample every
    // `intervalSeconds` of `count` measurements.
    static QString estimateText(int maxSizeMiB, int intervalSeconds, int count);

    Ui::RecordDialog *form() const { return ui; }
    const QList<QCheckBox *> &checkBoxes() const { return m_checkBoxes; }
    bool isRecording() const { return m_recording; }
    // What the local recorder does or why it does not: shown below its buttons.
    QLabel *localStateLabel() const { return m_localState; }

signals:
    void configRecorder(const QString &filename);

public slots:
    void recorderConfigured(int result);
    void cbToggled();
    // The device link could not add a line to the record file: recording has stopped.
    void recordFileFailed(const QString &path, const QString &error);

private slots:
    void on_toolButton_rec_clicked();
    void on_toolButton_stop_clicked();
    void on_pushButton_Close_clicked();
    void on_pushButton_Browse_clicked();
    void on_comboBox_Interval_currentIndexChanged(int index);
    void on_toolButton_RelayRec_clicked();
    void on_toolButton_RelayStop_clicked();
    void on_comboBox_RecDevice_currentIndexChanged(int index);
    void on_comboBox_RelayInterval_currentIndexChanged(int index);

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateEstimate();
    void showLocalRecording(bool recording);
    // The header line of a local record for the chosen measurements.
    QString headerLine() const;
    QString unitOf(db_param_handle_t handle) const;
    bool insideWorkFolders(const QString &folder) const;

    Ui::RecordDialog *ui;
    OperationHost *m_host = nullptr;
    QList<QCheckBox *> m_checkBoxes;
    QList<db_param_handle_t> m_handles;
    int m_recordTarget = 0;
    QStringList m_localNames;
    QList<db_param_handle_t> m_localHandles;
    QStringList m_relayNames;
    QList<db_param_handle_t> m_relayHandles;
    int m_relayInterval = 1;
    int m_relayMaxSize = 0;
    bool m_recording = false;
    QLabel *m_localState = nullptr;
};

#endif // RECORDDIALOG_H
