#ifndef DNPDIALOG_H
#define DNPDIALOG_H

#include "dnpfiles.h"

#include "base/packageeditor.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class DnpDelegate;
class DnpMap;
class QLabel;
class DnpModel;
class ParamDatabase;
class QStandardItem;
class QToolButton;
class QTreeView;

// The relay's DNP3 point configuration: which of the points of the master map (dnp3_mastermap.txt)
// are reported over DNP3, in which order and with which class, in five lists of at most 100 points
// (binary inputs, analog inputs, double-bit binary inputs, commands, counters), kept in dnp3.cfg. The
// dialog never talks to the relay: Send to relay saves the package's dnp3.cfg and asks the main window
// to upload it and then to have the relay apply it. As one of the package's editors it holds unsaved
// work while the lists differ from what the package's dnp3.cfg holds.
class DnpDialog : public QDialog, public PackageEditor
{
    Q_OBJECT
    Q_INTERFACES(PackageEditor)

public:
    DnpDialog(ParamDatabase *db, QWidget *parent = nullptr);
    ~DnpDialog() override;

    // The unpacked settings package; Save writes its dnp3.cfg.
    void setWorkDirectory(const QString &directory) { m_workDirectory = directory; }
    QString workDirectory() const { return m_workDirectory; }
    // Empties the lists, their choices and the map window; the paths stay.
    void clear();
    // Reads the master map into the choice lists and the map window. False when it cannot be read:
    // then everything stays as it was. Rows already in the lists are not touched.
    bool loadMasterMap(const QString &path);
    // Reads a configuration into the lists. False when it cannot be read: then the lists and the
    // configuration path stay as they were.
    bool openConfig(const QString &path);
    // The configuration file last opened or saved.
    QString configPath() const { return m_configPath; }
    // Why the last read of loadMasterMap or openConfig failed.
    QString errorString() const { return m_error; }
    // The largest master map or configuration read (tests make it small).
    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }

    // Asks for a file name (Open, Save As); tests answer in place of the file dialog.
    using FileChooser = std::function<QString(QWidget *parent, bool save, const QString &caption)>;
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    // The parts of one kind (DnpFiles::Kind), for the main window's tests and the dialog's.
    QTreeView *view(int kind) const { return m_views[kind]; }
    DnpModel *model(int kind) const { return m_models[kind]; }
    DnpDelegate *delegate(int kind) const { return m_delegates[kind]; }
    QList<int> pointNumbers(int kind) const { return m_pointNumbers[kind]; }
    DnpMap *mapWindow() const { return m_map; }
    QString statusText() const;

    bool hasUnsavedPackageWork() const override;
    QString packageEditorName() const override;
    bool takeInPackageWork() override { return saveClicked(); }
    void markPackageWorkSaved() override;

signals:
    void sendToRelay(const QString &filename = QStringLiteral("dnp3.cfg"));
    void uploadDnp(const QString &path);
    // A short result text: shown beside the buttons and offered to the main window's status bar.
    void showStatus(const QString &status);

public slots:
    void addBi() { addPoint(DnpFiles::BinaryInput); }
    void addAi() { addPoint(DnpFiles::AnalogInput); }
    void addDbi() { addPoint(DnpFiles::DoubleBitInput); }
    void addCmd() { addPoint(DnpFiles::Command); }
    void addCounter() { addPoint(DnpFiles::Counter); }
    void removeBi() { removePoint(DnpFiles::BinaryInput); }
    void removeAi() { removePoint(DnpFiles::AnalogInput); }
    void removeDbi() { removePoint(DnpFiles::DoubleBitInput); }
    void removeCmd() { removePoint(DnpFiles::Command); }
    void removeCounter() { removePoint(DnpFiles::Counter); }
    // Writes the lists as a configuration file; false (and said so) when it could not.
    bool saveFile(const QString &filename);
    bool saveClicked();
    void saveAsClicked();
    void openClicked();
    void reloadClicked();
    void sendToRelayClicked();
    void showMap();

protected:
    void changeEvent(QEvent *event) override;

private:
    // The lists as dnp3.cfg holds them; a row naming no point of the master map is left out (and said
    // on the diagnostics output when `report`).
    QVector<DnpFiles::PointList> pointLists(bool report) const;
    QString packageConfigPath() const;
    void addPoint(int kind);
    void removePoint(int kind);
    void appendRow(int kind, int position, int pointClass);
    void updateCaptions(int kind);
    void fitColumns(int kind);
    void warn(const QString &text);
    QString overfullText(int kind) const;
    void retranslate();

    QTreeView *m_views[DnpFiles::KindCount] = {};
    DnpDelegate *m_delegates[DnpFiles::KindCount] = {};
    DnpModel *m_models[DnpFiles::KindCount] = {};
    QList<int> m_pointNumbers[DnpFiles::KindCount];
    ParamDatabase *m_db = nullptr;
    QString m_configPath;
    QString m_workDirectory;
    DnpMap *m_map = nullptr;

    QToolButton *m_openButton = nullptr;
    QToolButton *m_saveButton = nullptr;
    QToolButton *m_saveAsButton = nullptr;
    QToolButton *m_reloadButton = nullptr;
    QToolButton *m_sendButton = nullptr;
    QToolButton *m_mapButton = nullptr;
    QLabel *m_statusLabel = nullptr;
    QString m_error;
    // The package's dnp3.cfg as the lists were when it was last read or written.
    QByteArray m_packageConfig;
    qint64 m_maxFileBytes = DnpFiles::DefaultMaxFileBytes;
    FileChooser m_chooser;
};

#endif // DNPDIALOG_H
