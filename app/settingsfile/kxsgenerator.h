#ifndef KXSGENERATOR_H
#define KXSGENERATOR_H

#include "paramdb/ordercode.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class PackageArchiver;
class QProgressDialog;

namespace Ui {
class KxsGenerator;
}

// Builds a settings package offline from a firmware package, an order code and a destination.
// The firmware package is unpacked into the generator's own work folder; the device's values and
// menu structure are derived there and packed with the package's other members.
class KxsGenerator : public QDialog
{
    Q_OBJECT

public:
    explicit KxsGenerator(QWidget *parent = nullptr);
    ~KxsGenerator() override;

    void setWorkDirectory(const QString &path);
    QString workDirectory() const { return workDir; }
    // Unpacks a firmware package as a choice in browseFW() does.
    void openFirmware(const QString &path);
    // The 7-Zip runner for unpacking and packing (tests point it at stand-ins).
    PackageArchiver *archiver() const { return process; }

    // The firmware name written into the values: from the package's file name.
    static QString firmwareName(const QString &firmwarePath);
    // MKMENU_VERSION of a meta.txt text, 0 when it names none.
    static int mkmenuVersion(const QString &metaText);
    // The combo box texts of the device types for an edition; `types` loses what the edition
    // does not offer so that index i of both stays the same type.
    static QStringList displayNames(QStringList *types, int edition);
    // A member of the firmware package's "files" folder that goes into the settings package.
    static bool isPackedMember(const QString &name);
    // DI, DO, ARC and the high-speed count of the device an order code describes.
    static QList<int> orderCodeCounts(const OrderCode &code);
    // Only a folder called "kxs_gen" is ever emptied.
    static bool isGeneratorFolder(const QString &path);

signals:
    void openFileRequested(QString filename);

public slots:
    void generateKxs();
    void browseFW();
    void browseDestination();
    void zipFinished();
    bool validateOC();
    QList<int> countIO(QString order_code);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void onArchiverFinished(bool ok);
    void readUnpackedPackage();
    void runGeneration();
    void fail(const QString &text);
    void showBusy(const QString &label);
    void hideBusy();
    // Whether the unpacked package is of the current kind, which derives the device from an order code.
    bool orderCodeMode() const { return mkmenuVersionValue >= 1; }
    void updateGenerateButton();
    bool clearWorkDir();
    bool packMembers(const QStringList &members, QString *error);

    Ui::KxsGenerator *form;
    PackageArchiver *process;
    QString workDir;
    OrderCode orderCode;
    int zipMode = 0;
    QProgressDialog *progress = nullptr;
    QString destination;
    QStringList deviceTypes;
    bool templateMode = false;
    int mkmenuVersionValue = 0;
    bool unpackOk = false;
    // An older package has been read: its device type row, not an order code, enables Generate.
    bool olderPackageRead = false;
    bool codeValidated = false;
};

#endif // KXSGENERATOR_H
