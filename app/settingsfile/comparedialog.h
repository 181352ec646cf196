#ifndef COMPAREDIALOG_H
#define COMPAREDIALOG_H

#include "packagearchiver.h"
#include "packagecomparison.h"

#include <QDialog>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>

class QTemporaryDir;
class Ui_CompareDialog;

// Compares two settings packages offline: each slot unpacks a package into a comparison folder of
// its own, and once both slots hold one the table lists the read-write settings that differ and
// the summary names the members that differ. The package the main window has open is never
// touched. Everything runs on the GUI thread; an unpack keeps the events running.
class CompareDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int SlotCount = 2;

    explicit CompareDialog(QWidget *parent = nullptr);
    ~CompareDialog() override;

    Ui_CompareDialog *form() const { return ui; }
    // The folder the file questions start in, and the one below which the packages are unpacked
    // (a private folder of this dialog, made when first needed and removed with it).
    void setFolders(const QString &settingFilesFolder, const QString &temporaryFolder);
    PackageArchiver *archiver() { return &m_archiver; }

    // Unpacks `path` into a slot (0 or 1) in place of the package it held, and compares when both
    // slots hold one. A package that cannot be unpacked is reported and leaves the slot as it was.
    bool openPackage(int slot, const QString &path);
    bool isLoaded(int slot) const { return slot == 0 ? file1Loaded : file2Loaded; }
    QString comparisonFolder(int slot) const;
    // Writes the export text to `path`; a file that cannot be written is reported and left as it was.
    bool exportChanges(const QString &path);
    // The rows of the table and the summary, as shown.
    QVector<PackageComparison::Row> shownRows() const;
    QString summary() const;

private slots:
    void on_toolButton_Open1_clicked();
    void on_toolButton_Open2_clicked();
    void on_toolButton_Export_clicked();

private:
    void openSlot(int slot);
    void compare();
    void showError(const QString &text);

    Ui_CompareDialog *ui;
    QString m_settingFilesFolder;
    QString m_temporaryFolder;
    std::unique_ptr<QTemporaryDir> m_folders;
    // What was read of each slot's folder, and under which member limit, until its package is
    // replaced: a package opened in one slot is compared without reading the other's again.
    struct Read
    {
        PackageComparison::Package package;
        qint64 memberLimit = 0;
    };
    std::optional<Read> m_read[SlotCount];
    PackageArchiver m_archiver;
    bool m_busy = false;
    bool file1Loaded = false;
    bool file2Loaded = false;
};

#endif // COMPAREDIALOG_H
