/*
 * Unpacks two packages into neighbouring folders and shows their differences as a table and a
 * summary text. A chosen path goes from a button through openSlot to openPackage, which unpacks
 * beside the slot's folder, swaps the result in and calls compare once both slots are loaded.
 * compare keeps what it read of each slot, so a new package in one slot costs one read. The export
 * takes its rows and summary back from the widgets and so writes what is shown.
 */
#include "comparedialog.h"

#include "filechooser.h"
#include "memberlimits.h"
#include "settingspackage.h"
#include "base/checkedsave.h"
#include "ui_comparedialog.h"

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>

CompareDialog::CompareDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_CompareDialog)
{
    ui->setupUi(this);
    connect(ui->pushButton_Close, &QPushButton::clicked, this, &QDialog::close);
    // A flat table: no room for branches before the labels.
    ui->treeWidget_Values->setRootIsDecorated(false);
}

CompareDialog::~CompareDialog()
{
    // The archiver is told to cancel while the form and the comparison folders still exist; the
    // folders go afterwards, with m_folders.
    m_archiver.cancel();
    delete ui;
}

void CompareDialog::setFolders(const QString &settingFilesFolder, const QString &temporaryFolder)
{
    m_settingFilesFolder = settingFilesFolder;
    m_temporaryFolder = temporaryFolder;
}

QString CompareDialog::comparisonFolder(int slot) const
{
    // An empty result stands for a slot outside 0 and 1 or a temporary folder that could not be
    // made; openPackage has checked the slot already, so there it means the folder.
    if (!m_folders || !m_folders->isValid() || slot < 0 || slot >= SlotCount)
        return QString();
    return m_folders->path() + (slot == 0 ? QLatin1String("/comp1") : QLatin1String("/comp2"));
}

void CompareDialog::on_toolButton_Open1_clicked()
{
    openSlot(0);
}

void CompareDialog::on_toolButton_Open2_clicked()
{
    openSlot(1);
}

void CompareDialog::openSlot(int slot)
{
    if (m_busy)
        return;
    const QString path = FileChooser::openFileName(
        this, tr("Open file"), m_settingFilesFolder, tr("Kxs file") + QLatin1String(" (*.kxs)"));
    if (!path.isEmpty())
        openPackage(slot, path);
}

bool CompareDialog::openPackage(int slot, const QString &path)
{
    // Checked here as well as in openSlot, because this method is public and can be called without
    // a button.
    if (m_busy || slot < 0 || slot >= SlotCount)
        return false;
    if (!m_folders) {
        // Private to this program instance: a second instance compares in folders of its own.
        const QString base = m_temporaryFolder.isEmpty() ? QDir::tempPath() : m_temporaryFolder;
        QDir().mkpath(base);
        m_folders = std::make_unique<QTemporaryDir>(base + QLatin1String("/compare-XXXXXX"));
    }
    const QString folder = comparisonFolder(slot);
    if (folder.isEmpty()) {
        showError(tr("No folder for the comparison can be made: %1").arg(m_folders->errorString()));
        // Without this reset the invalid object would stay and every later opening would fail
        // here; now the next one tries to make a new folder.
        m_folders.reset();
        for (auto &read : m_read)
            read.reset();
        return false;
    }
    // The package goes into a folder of its own first: the slot keeps its package until the new
    // one is there, and no file of the old package stays to take part in the comparison.
    const QString incoming = folder + QLatin1String(".new");
    // What was read of the slot goes before 7-Zip starts: its package is replaced or, when that
    // fails, read again for the next comparison.
    m_read[slot].reset();
    // Leftovers of an earlier attempt under this name would otherwise mix with the files of the
    // new package.
    SettingsPackage::removeDirectory(incoming, true);
    // Unpacking keeps the events running, so a second opening could start meanwhile. No return may
    // come between here and the line that clears the flag, or the dialog would refuse every later
    // opening.
    m_busy = true;
    for (QWidget *button : {ui->toolButton_Open1, ui->toolButton_Open2, ui->toolButton_Export})
        button->setEnabled(false);
    const bool unpacked = m_archiver.unpack(path, incoming, PackageArchiver::Flat);
    for (QWidget *button : {ui->toolButton_Open1, ui->toolButton_Open2, ui->toolButton_Export})
        button->setEnabled(true);
    m_busy = false;
    if (!unpacked) {
        SettingsPackage::removeDirectory(incoming, true);
        showError(tr("%1 cannot be compared. %2").arg(QDir::toNativeSeparators(path), m_archiver.errorString()));
        return false;
    }
    // The old folder has to go first, since QDir::rename does not replace an existing one: for
    // slot 0, comp1 is removed and then comp1.new becomes comp1.
    if (!SettingsPackage::removeDirectory(folder, true) || !QDir().rename(incoming, folder)) {
        SettingsPackage::removeDirectory(incoming, true);
        showError(tr("%1 cannot be compared: the folder %2 cannot be replaced.")
                      .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder)));
        return false;
    }
    (slot == 0 ? ui->lineEdit_file1 : ui->lineEdit_file2)->setText(path);
    (slot == 0 ? file1Loaded : file2Loaded) = true;
    // The first package alone is a success without a comparison. The flags are never cleared, so
    // from the second package on each successful opening compares again.
    if (file1Loaded && file2Loaded)
        compare();
    return true;
}

void CompareDialog::compare()
{
    ui->treeWidget_Values->clear();
    ui->textBrowser_FileDiff->clear();
    const QString first = comparisonFolder(0);
    const QString second = comparisonFolder(1);
    // A limit changed in the settings meanwhile counts for both packages.
    const qint64 memberLimit = MemberLimits::memberLimit();
    for (int slot = 0; slot < SlotCount; ++slot) {
        // A slot is read again only if openPackage dropped its entry or the limit has changed
        // since; with the same limit, a new package in slot 1 leaves the entry of slot 0 in use.
        if (m_read[slot] && m_read[slot]->memberLimit == memberLimit)
            continue;
        // The other slot's package most often has the same definitions and texts.
        const auto &other = m_read[SlotCount - 1 - slot];
        // SlotCount - 1 - slot turns 0 into 1 and 1 into 0. In the first comparison slot 0 is read
        // with a null pointer and slot 1 with the package of slot 0.
        m_read[slot] = Read {
            PackageComparison::readFolder(comparisonFolder(slot), other ? &other->package : nullptr), memberLimit};
    }
    // The loop has filled both entries, so they can be dereferenced; the references hold as long
    // as neither entry is reset.
    const PackageComparison::Package &a = m_read[0]->package;
    const PackageComparison::Package &b = m_read[1]->package;
    const QVector<PackageComparison::Row> rows = PackageComparison::compareParameters(a, b);
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const PackageComparison::Row &row : rows)
        items.append(new QTreeWidgetItem(QStringList {row.label, row.first, row.second}));
    // The tree owns the items from here on, and the clear at the start of the next comparison
    // deletes them.
    ui->treeWidget_Values->addTopLevelItems(items);
    ui->treeWidget_Values->resizeColumnToContents(0);
    ui->treeWidget_Values->resizeColumnToContents(1);
    // This works on the folders, not on the kept packages, so it runs at every comparison. The
    // refused members follow, numbered 1 and 2 for slots 0 and 1.
    QStringList messages = PackageComparison::fileDifferences(first, second);
    for (const QString &refused : a.refused)
        messages << PackageComparison::fileText(1, refused);
    for (const QString &refused : b.refused)
        messages << PackageComparison::fileText(2, refused);
    ui->textBrowser_FileDiff->setPlainText(PackageComparison::summaryText(messages));
}

QVector<PackageComparison::Row> CompareDialog::shownRows() const
{
    QVector<PackageComparison::Row> rows;
    const int count = ui->treeWidget_Values->topLevelItemCount();
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem *item = ui->treeWidget_Values->topLevelItem(i);
        // The columns come back in the order compare filled them: label, first value, second
        // value.
        rows.append({item->text(0), item->text(1), item->text(2)});
    }
    return rows;
}

QString CompareDialog::summary() const
{
    return ui->textBrowser_FileDiff->toPlainText();
}

void CompareDialog::on_toolButton_Export_clicked()
{
    if (m_busy)
        return;
    const QString path = FileChooser::saveFileName(
        this, tr("Export changes"), m_settingFilesFolder, tr("Text file") + QLatin1String(" (*.txt)"));
    if (!path.isEmpty())
        exportChanges(path);
}

bool CompareDialog::exportChanges(const QString &path)
{
    const QByteArray text
        = PackageComparison::exportText(ui->lineEdit_file1->text(), ui->lineEdit_file2->text(), shownRows(), summary())
              .toUtf8();
    QString error;
    // The text is already UTF-8 bytes; the Text flag asks for the platform's line ends, which on
    // Windows are CR LF.
    if (!CheckedSave::write(path, text, &error, QIODevice::Text)) {
        showError(tr("Cannot export changes: %1").arg(error));
        return false;
    }
    return true;
}

void CompareDialog::showError(const QString &text)
{
    QMessageBox::critical(this, tr("Error"), text, QMessageBox::Ok);
}
